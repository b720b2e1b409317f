#include "http/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>

#include "http/parser.h"
#include "http/unique_fd.h"

namespace quaivex::http {

struct QueuedConnection {
  int fd;
  std::string peer_address;
};

// Each connection is served by a thread of its own. A thread that has served one waits a little for the
// next before ending, which spares the creation of a thread per connection under load.
struct detail::ServerState {
  Handler handler;
  std::size_t max_connections = 0;
  std::chrono::milliseconds io_timeout{0};
  std::atomic<bool> running{true};

  std::mutex mutex;  // guards the members below
  std::condition_variable connection_queued;
  std::condition_variable connection_closed;
  std::set<int> open_connections;  // queued or being served
  std::deque<QueuedConnection> queue;
  std::size_t workers = 0;
  std::size_t idle_workers = 0;
  bool closing = false;
};

namespace {

constexpr auto kAcceptPollInterval = std::chrono::milliseconds(30);
constexpr auto kAcceptErrorPause = std::chrono::milliseconds(60);
constexpr auto kIdleWorkerLifetime = std::chrono::seconds(10);

std::string describe_errno(int error) {
  return std::system_category().message(error);
}

// One accepted socket, counted among the open connections for as long as it lives. It leaves the count
// and is closed under the lock so that the server's destructor never shuts down a reused descriptor.
class Connection {
 public:
  Connection(std::shared_ptr<detail::ServerState> shared, UniqueFd fd)
      : shared_(std::move(shared)), fd_(std::move(fd)) {}
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) = delete;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (!shared_) return;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->open_connections.erase(fd_.get());
      fd_.reset();
    }
    shared_->connection_closed.notify_all();
  }

  int fd() const { return fd_.get(); }
  detail::ServerState& shared() const { return *shared_; }

 private:
  std::shared_ptr<detail::ServerState> shared_;
  UniqueFd fd_;
};

UniqueFd listen_on(const in_addr& address, std::uint16_t port, int& error) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) {
    error = errno;
    return {};
  }
  // Lets a restart reuse a port whose earlier connections are still in TIME_WAIT; on Linux it never lets
  // two listeners share a port.
  const int reuse = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_addr = address;
  socket_address.sin_port = htons(port);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&socket_address), sizeof socket_address) != 0 ||
      ::listen(fd.get(), SOMAXCONN) != 0) {
    error = errno;
    return {};
  }
  return fd;
}

void set_timeouts(int fd, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

// One read of at most `limit` bytes; 0 at end of stream, error or timeout.
std::size_t read_some(int fd, char* into, std::size_t limit) {
  for (;;) {
    const ssize_t got = ::recv(fd, into, limit, 0);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

std::optional<Request> read_request(int fd) {
  std::array<char, kReadChunkBytes> chunk{};
  std::string buffer;
  std::optional<std::size_t> head_end;
  while (!head_end) {
    const std::size_t got = read_some(fd, chunk.data(), chunk.size());
    if (got == 0) return std::nullopt;
    const std::size_t searched = buffer.size();
    buffer.append(chunk.data(), got);
    head_end = find_head_end(buffer, searched);
    if (!head_end && buffer.size() > kMaxHeadBytes) return std::nullopt;
  }
  auto parsed = parse_head(std::string_view(buffer).substr(0, *head_end));
  if (!parsed) return std::nullopt;
  Request request = std::move(parsed->request);
  const std::size_t wanted = parsed->content_length;
  request.body = buffer.substr(*head_end, wanted);
  while (request.body.size() < wanted) {
    const std::size_t got = read_some(fd, chunk.data(), std::min(chunk.size(), wanted - request.body.size()));
    if (got == 0) break;  // a short body is served with what arrived
    request.body.append(chunk.data(), got);
  }
  return request;
}

// Write errors are ignored: the client went away or stalled past the write timeout.
void write_answer(int fd, std::string_view head, std::string_view body) {
  std::array<iovec, 2> parts{
      {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(body.data()), body.size()}}};
  msghdr message{};
  message.msg_iov = parts.data();
  message.msg_iovlen = body.empty() ? 1 : 2;
  while (message.msg_iovlen > 0) {
    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    auto left = static_cast<std::size_t>(sent);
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
}

void serve(Connection connection, std::string peer_address) {
  const int fd = connection.fd();
  set_timeouts(fd, connection.shared().io_timeout);
  auto request = read_request(fd);
  if (!request) return;
  request->peer_address = std::move(peer_address);
  Response response;
  try {
    response = connection.shared().handler(*request);
  } catch (...) {
    response = Response{500, "text/plain", {}, "Internal Server Error"};
  }
  const std::string head = format_response_head(response);
  write_answer(fd, head, request->method == "HEAD" ? std::string_view() : std::string_view(response.body));
  ::shutdown(fd, SHUT_WR);
}

std::string dotted(const in_addr& address) {
  std::array<char, INET_ADDRSTRLEN> text{};
  return ::inet_ntop(AF_INET, &address, text.data(), text.size()) ? std::string(text.data()) : std::string();
}

void worker_loop(std::shared_ptr<detail::ServerState> shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    ++shared->idle_workers;
    const bool woken = shared->connection_queued.wait_for(
        lock, kIdleWorkerLifetime, [&] { return !shared->queue.empty() || shared->closing; });
    --shared->idle_workers;
    if (!woken || shared->queue.empty()) break;
    QueuedConnection next = std::move(shared->queue.front());
    shared->queue.pop_front();
    lock.unlock();
    serve(Connection(shared, UniqueFd(next.fd)), std::move(next.peer_address));
    lock.lock();
  }
  --shared->workers;
  shared->connection_closed.notify_all();
}

void admit(const std::shared_ptr<detail::ServerState>& shared, UniqueFd fd, const sockaddr_in& peer) {
  bool needs_worker = false;
  {
    std::lock_guard lock(shared->mutex);
    if (shared->closing || shared->open_connections.size() >= shared->max_connections)
      return;  // closed at once
    shared->open_connections.insert(fd.get());
    shared->queue.push_back({fd.release(), dotted(peer.sin_addr)});
    needs_worker = shared->idle_workers < shared->queue.size();
    if (needs_worker) ++shared->workers;
  }
  if (!needs_worker) {
    shared->connection_queued.notify_one();
    return;
  }
  try {
    std::thread(worker_loop, shared).detach();
  } catch (const std::system_error&) {
    // No thread for it: the connection is dropped unanswered, as if the client had been too slow.
    std::lock_guard lock(shared->mutex);
    --shared->workers;
    const QueuedConnection dropped = shared->queue.back();
    shared->queue.pop_back();
    shared->open_connections.erase(dropped.fd);
    ::close(dropped.fd);
  }
}

// Takes every pending connection at once; when none is pending, waits for one at most one polling
// interval, so a cleared running flag is seen promptly without a blocking accept.
void accept_loop(std::shared_ptr<detail::ServerState> shared, UniqueFd listener) {
  while (shared->running.load()) {
    sockaddr_in peer{};
    socklen_t peer_size = sizeof peer;
    UniqueFd fd(::accept4(listener.get(), reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC));
    if (fd.valid()) {
      admit(shared, std::move(fd), peer);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd waiting{listener.get(), POLLIN, 0};
      ::poll(&waiting, 1, static_cast<int>(kAcceptPollInterval.count()));
    } else if (errno != EINTR && errno != ECONNABORTED) {
      std::this_thread::sleep_for(kAcceptErrorPause);
    }
  }
}

}  // namespace

Result<std::unique_ptr<Server>> Server::start(const ListenOptions& options, Handler handler,
                                              const ServerLimits& limits) {
  using Started = Result<std::unique_ptr<Server>>;
  const ListenErrorTexts& texts = limits.error_texts;
  in_addr address{};
  if (::inet_pton(AF_INET, options.bind_address.c_str(), &address) != 1) {
    return Started::failure(texts.cannot_listen + " : adresse d'écoute invalide « " + options.bind_address +
                            " »");
  }
  UniqueFd listener;
  int error = EADDRNOTAVAIL;
  for (int attempt = 0; attempt < options.port_attempts && !listener.valid(); ++attempt) {
    const int port = options.first_port + attempt;
    if (port > 65534) break;
    listener = listen_on(address, static_cast<std::uint16_t>(port), error);
  }
  if (!listener.valid() && options.fall_back_to_system_port) listener = listen_on(address, 0, error);
  if (!listener.valid()) return Started::failure(texts.cannot_listen + " : " + describe_errno(error));

  sockaddr_in bound{};
  socklen_t bound_size = sizeof bound;
  if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&bound), &bound_size) != 0) {
    return Started::failure(texts.no_local_address + " : " + describe_errno(errno));
  }
  const int flags = ::fcntl(listener.get(), F_GETFL);
  if (flags < 0 || ::fcntl(listener.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return Started::failure(texts.cannot_configure + " : " + describe_errno(errno));
  }

  auto shared = std::make_shared<Shared>();
  shared->handler = std::move(handler);
  shared->max_connections = limits.max_connections;
  shared->io_timeout = limits.io_timeout;
  try {
    return Started::success(
        std::make_unique<Server>(Key{}, ntohs(bound.sin_port), std::move(shared), std::move(listener)));
  } catch (const std::system_error& failure) {
    return Started::failure(texts.cannot_listen + " : " + failure.what());
  }
}

Server::Server(Key, std::uint16_t port, std::shared_ptr<Shared> shared, UniqueFd listener)
    : port_(port), shared_(std::move(shared)), accept_thread_(accept_loop, shared_, std::move(listener)) {}

Server::~Server() {
  stop();
  if (accept_thread_.joinable()) accept_thread_.join();
  std::unique_lock lock(shared_->mutex);
  shared_->closing = true;
  for (const QueuedConnection& queued : shared_->queue) {
    shared_->open_connections.erase(queued.fd);
    ::close(queued.fd);
  }
  shared_->queue.clear();
  for (const int fd : shared_->open_connections) ::shutdown(fd, SHUT_RDWR);
  shared_->connection_queued.notify_all();
  shared_->connection_closed.wait(
      lock, [this] { return shared_->open_connections.empty() && shared_->workers == 0; });
}

bool Server::running() const noexcept {
  return shared_->running.load();
}

void Server::stop() noexcept {
  shared_->running.store(false);
}

}  // namespace quaivex::http
