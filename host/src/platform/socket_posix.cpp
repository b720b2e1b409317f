/*
 * Implements Socket on Linux over plain descriptors: each handle is an int descriptor widened to
 * Socket::Handle, and failures leave errno for last_error(). Descriptors are created
 * close-on-exec, so programs the host starts do not inherit them. receive blocks within the
 * socket's timeouts, receive_ready never blocks and follows a poll, and send_all pushes several
 * buffers through sendmsg until all are out.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/socket.h"

namespace quaivex::net {
namespace {

int fd_of(Socket::Handle handle) {
  // kInvalid narrows to -1 here, the descriptor value a failed call returns.
  return static_cast<int>(handle);
}

sockaddr_in to_native(Ipv4Endpoint endpoint) {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_addr.s_addr = htonl(endpoint.address);
  native.sin_port = htons(endpoint.port);
  return native;
}

Ipv4Endpoint from_native(const sockaddr_in& native) {
  return {ntohl(native.sin_addr.s_addr), ntohs(native.sin_port)};
}

}  // namespace

int last_error() {
  return errno;
}

std::string describe_error(int code) {
  return std::system_category().message(code);
}

bool would_block(int code) {
  return code == EAGAIN || code == EWOULDBLOCK;
}

bool accept_may_retry_at_once(int code) {
  return code == EINTR || code == ECONNABORTED;
}

Socket Socket::tcp() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? Socket() : Socket(static_cast<Handle>(fd));
}

Socket Socket::udp() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? Socket() : Socket(static_cast<Handle>(fd));
}

void Socket::close() noexcept {
  if (valid()) ::close(fd_of(handle_));
  handle_ = kInvalid;
}

bool Socket::bind(Ipv4Endpoint local) {
  const sockaddr_in native = to_native(local);
  return ::bind(fd_of(handle_), reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0;
}

bool Socket::connect(Ipv4Endpoint remote) {
  const sockaddr_in native = to_native(remote);
  return ::connect(fd_of(handle_), reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0;
}

std::optional<Ipv4Endpoint> Socket::local_endpoint() const {
  sockaddr_in native{};
  socklen_t size = sizeof native;
  if (::getsockname(fd_of(handle_), reinterpret_cast<sockaddr*>(&native), &size) != 0) return std::nullopt;
  if (native.sin_family != AF_INET) {
    // Sets errno so last_error() names a cause even though getsockname itself succeeded.
    errno = EAFNOSUPPORT;
    return std::nullopt;
  }
  return from_native(native);
}

bool Socket::set_non_blocking() {
  const int flags = ::fcntl(fd_of(handle_), F_GETFL);
  return flags >= 0 && ::fcntl(fd_of(handle_), F_SETFL, flags | O_NONBLOCK) == 0;
}

void Socket::set_io_timeouts(std::chrono::milliseconds timeout) {
  timeval value{};
  // Example: 2500 ms becomes 2 s and 500000 µs.
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd_of(handle_), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
  ::setsockopt(fd_of(handle_), SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

void Socket::set_receive_buffer(int bytes) {
  ::setsockopt(fd_of(handle_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

Socket Socket::accept(Ipv4Endpoint& peer) {
  sockaddr_in native{};
  socklen_t size = sizeof native;
  // On Linux an accepted descriptor does not take the listener's O_NONBLOCK flag, so the
  // connection is blocking as the header promises.
  const int fd = ::accept4(fd_of(handle_), reinterpret_cast<sockaddr*>(&native), &size, SOCK_CLOEXEC);
  if (fd < 0) return Socket();
  peer = from_native(native);
  return Socket(static_cast<Handle>(fd));
}

Socket::Readiness Socket::wait_readable(std::chrono::milliseconds timeout) const {
  pollfd waiting{fd_of(handle_), POLLIN, 0};
  // poll gives -1 on a signal or an error, both reported as Interrupted.
  const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
  if (ready > 0) return Readiness::Ready;
  return ready == 0 ? Readiness::TimedOut : Readiness::Interrupted;
}

std::size_t Socket::receive(char* into, std::size_t limit) {
  for (;;) {
    const ssize_t got = ::recv(fd_of(handle_), into, limit, 0);
    if (got > 0) return static_cast<std::size_t>(got);
    // A signal before any data arrived is retried; end of stream, a receive timeout and other
    // errors all give 0.
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

std::optional<std::size_t> Socket::receive_ready(char* into, std::size_t limit) {
  // MSG_DONTWAIT makes this one call non-blocking, so a readiness that vanished returns nullopt at
  // once instead of waiting.
  const ssize_t got = ::recv(fd_of(handle_), into, limit, MSG_DONTWAIT);
  if (got > 0) return static_cast<std::size_t>(got);
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
  return 0;
}

bool Socket::send_all(std::span<const std::string_view> texts) {
  std::vector<iovec> parts;
  parts.reserve(texts.size());
  for (const std::string_view text : texts) {
    // Empty parts are left out; if all are empty the loop below never runs and the call returns
    // true without sending.
    if (!text.empty()) parts.push_back({const_cast<char*>(text.data()), text.size()});
  }
  msghdr message{};
  message.msg_iov = parts.data();
  message.msg_iovlen = parts.size();
  while (message.msg_iovlen > 0) {
    // MSG_NOSIGNAL makes a closed peer fail with EPIPE instead of raising SIGPIPE in the host.
    const ssize_t sent = ::sendmsg(fd_of(handle_), &message, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    auto left = static_cast<std::size_t>(sent);
    // Drops the buffers sent whole, then trims the first partial one. Example: parts of 10 and 5
    // bytes with 12 sent: the first is dropped, leaving 2, so the second starts 2 bytes in with 3
    // left.
    while (message.msg_iovlen > 0 && left >= message.msg_iov->iov_len) {
      left -= message.msg_iov->iov_len;
      ++message.msg_iov;
      --message.msg_iovlen;
    }
    if (message.msg_iovlen > 0) {
      message.msg_iov->iov_base = static_cast<char*>(message.msg_iov->iov_base) + left;
      message.msg_iov->iov_len -= left;
    }
  }
  return true;
}

void Socket::shutdown_sending() {
  ::shutdown(fd_of(handle_), SHUT_WR);
}

void shutdown_both(Socket::Handle handle) {
  ::shutdown(fd_of(handle), SHUT_RDWR);
}

std::chrono::milliseconds longest_unwoken_wait() {
  // Linux poll wakes on shutdown_both(), so waiters need not look again often; an hour still fits
  // poll's int milliseconds.
  return std::chrono::hours(1);
}

Socket listen_tcp(Ipv4Endpoint local) {
  Socket socket = Socket::tcp();
  if (!socket.valid()) return socket;
  // Lets a restart reuse a port whose earlier connections are still in TIME_WAIT; on Linux it never lets
  // two listeners share a port.
  const int reuse = 1;
  ::setsockopt(fd_of(socket.handle()), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (!socket.bind(local) || ::listen(fd_of(socket.handle()), SOMAXCONN) != 0) {
    // close() can overwrite errno, so the bind or listen error is saved and restored for
    // last_error(); the caller gets an invalid socket.
    const int error = errno;
    socket.close();
    errno = error;
  }
  return socket;
}

}  // namespace quaivex::net
