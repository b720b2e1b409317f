#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "platform/socket.h"
#include "platform/windows_text.h"

namespace quaivex::net {
namespace {

SOCKET native_of(Socket::Handle handle) {
  return static_cast<SOCKET>(handle);
}

// Winsock must be started once per process before the first socket; it stays up until the process ends.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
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

Socket::Handle open_socket(int type, int protocol) {
  if (!winsock_started()) return Socket::kInvalid;
  // Not inherited by programs the host starts (the browser window, the shell's handlers).
  const SOCKET native = ::WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  return native == INVALID_SOCKET ? Socket::kInvalid : static_cast<Socket::Handle>(native);
}

}  // namespace

int last_error() {
  return ::WSAGetLastError();
}

std::string describe_error(int code) {
  return windows::describe_error(static_cast<unsigned long>(code));
}

bool would_block(int code) {
  return code == WSAEWOULDBLOCK;
}

bool accept_may_retry_at_once(int code) {
  return code == WSAEINTR || code == WSAECONNRESET;
}

Socket Socket::tcp() {
  return Socket(open_socket(SOCK_STREAM, IPPROTO_TCP));
}

Socket Socket::udp() {
  return Socket(open_socket(SOCK_DGRAM, IPPROTO_UDP));
}

void Socket::close() noexcept {
  if (valid()) ::closesocket(native_of(handle_));
  handle_ = kInvalid;
}

bool Socket::bind(Ipv4Endpoint local) {
  const sockaddr_in native = to_native(local);
  return ::bind(native_of(handle_), reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0;
}

bool Socket::connect(Ipv4Endpoint remote) {
  const sockaddr_in native = to_native(remote);
  return ::connect(native_of(handle_), reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0;
}

std::optional<Ipv4Endpoint> Socket::local_endpoint() const {
  sockaddr_in native{};
  int size = sizeof native;
  if (::getsockname(native_of(handle_), reinterpret_cast<sockaddr*>(&native), &size) != 0)
    return std::nullopt;
  if (native.sin_family != AF_INET) {
    ::WSASetLastError(WSAEAFNOSUPPORT);
    return std::nullopt;
  }
  return from_native(native);
}

bool Socket::set_non_blocking() {
  u_long on = 1;
  return ::ioctlsocket(native_of(handle_), FIONBIO, &on) == 0;
}

void Socket::set_io_timeouts(std::chrono::milliseconds timeout) {
  const auto value = static_cast<DWORD>(timeout.count());
  ::setsockopt(native_of(handle_), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value),
               sizeof value);
  ::setsockopt(native_of(handle_), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&value),
               sizeof value);
}

void Socket::set_receive_buffer(int bytes) {
  ::setsockopt(native_of(handle_), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
               sizeof bytes);
}

Socket Socket::accept(Ipv4Endpoint& peer) {
  sockaddr_in native{};
  int size = sizeof native;
  const SOCKET accepted = ::accept(native_of(handle_), reinterpret_cast<sockaddr*>(&native), &size);
  if (accepted == INVALID_SOCKET) return Socket();
  Socket connection(static_cast<Handle>(accepted));
  // An accepted socket inherits the listener's non-blocking mode on Windows; connections are served
  // with blocking reads bounded by their timeouts.
  u_long off = 0;
  if (::ioctlsocket(accepted, FIONBIO, &off) != 0) return Socket();
  peer = from_native(native);
  return connection;
}

Socket::Readiness Socket::wait_readable(std::chrono::milliseconds timeout) const {
  WSAPOLLFD waiting{native_of(handle_), POLLRDNORM, 0};
  const int ready = ::WSAPoll(&waiting, 1, static_cast<INT>(timeout.count()));
  if (ready > 0) return Readiness::Ready;
  return ready == 0 ? Readiness::TimedOut : Readiness::Interrupted;
}

std::size_t Socket::receive(char* into, std::size_t limit) {
  const int got =
      ::recv(native_of(handle_), into, static_cast<int>(std::min<std::size_t>(limit, 1u << 30)), 0);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// Connections are blocking here (Windows has no per-call "don't wait" flag), so a read after a readiness
// that vanished waits at most the receive timeout the server sets.
std::optional<std::size_t> Socket::receive_ready(char* into, std::size_t limit) {
  const int got =
      ::recv(native_of(handle_), into, static_cast<int>(std::min<std::size_t>(limit, 1u << 30)), 0);
  if (got > 0) return static_cast<std::size_t>(got);
  if (got < 0 && (::WSAGetLastError() == WSAEWOULDBLOCK || ::WSAGetLastError() == WSAEINTR))
    return std::nullopt;
  return 0;
}

// A blocking send's timeout covers the whole call on Windows, not each bit of progress as on Linux: a
// snapshot of several megabytes to a slow phone would fail as a whole. Sent in slices, the timeout
// bounds each slice instead.
constexpr std::size_t kSendSliceBytes = 64 * 1024;

bool Socket::send_all(std::span<const std::string_view> parts) {
  for (std::string_view part : parts) {
    while (!part.empty()) {
      const int sent = ::send(native_of(handle_), part.data(),
                              static_cast<int>(std::min(part.size(), kSendSliceBytes)), 0);
      if (sent <= 0) return false;
      part.remove_prefix(static_cast<std::size_t>(sent));
    }
  }
  return true;
}

void Socket::shutdown_sending() {
  ::shutdown(native_of(handle_), SD_SEND);
}

void shutdown_both(Socket::Handle handle) {
  ::shutdown(native_of(handle), SD_BOTH);
}

std::chrono::milliseconds longest_unwoken_wait() {
  return std::chrono::milliseconds(100);
}

Socket listen_tcp(Ipv4Endpoint local) {
  Socket socket = Socket::tcp();
  if (!socket.valid()) return socket;
  // Without it another program could bind the same port with SO_REUSEADDR and take our connections.
  const BOOL exclusive = TRUE;
  ::setsockopt(native_of(socket.handle()), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  if (!socket.bind(local) || ::listen(native_of(socket.handle()), SOMAXCONN) != 0) {
    const int error = ::WSAGetLastError();
    socket.close();
    ::WSASetLastError(error);
  }
  return socket;
}

}  // namespace quaivex::net
