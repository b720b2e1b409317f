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
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "http/parser.h"
#include "http/request_reader.h"
#include "http/unique_fd.h"

namespace quaivex::http {

struct QueuedConnection {
  int fd;
  std::string peer_address;
  bool reserved;  // admitted into a slot kept for privileged requests
};

// Each connection is served by a thread of its own. A thread that has served one waits a little for the
// next before ending, which spares the creation of a thread per connection under load.
struct detail::ServerState {
  Handler handler;
  HeadCheck check_head;
  ServerLimits limits;
  std::atomic<bool> running{true};

  std::mutex mutex;  // guards the members below
  std::condition_variable connection_queued;
  std::condition_variable connection_closed;
  std::set<int> open_connections;  // queued or being served
  std::map<std::string, std::size_t, std::less<>> connections_per_address;
  std::deque<QueuedConnection> queue;
  std::size_t workers = 0;
  std::size_t idle_workers = 0;
  bool closing = false;
};

namespace {

constexpr auto kAcceptPollInterval = std::chrono::milliseconds(30);
constexpr auto kAcceptErrorPause = std::chrono::milliseconds(60);
constexpr auto kIdleWorkerLifetime = std::chrono::seconds(10);
// After an answer given before the request was read to its end, what the client still sends is read and
// dropped for a moment, so that closing does not reset the connection before the answer is read.
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
constexpr std::size_t kDrainBytes = 1 << 20;

using Clock = std::chrono::steady_clock;

std::string describe_errno(int error) {
  return std::system_category().message(error);
}

// Under the server's lock.
void forget_address(detail::ServerState& shared, const std::string& address) {
  const auto count = shared.connections_per_address.find(address);
  if (count != shared.connections_per_address.end() && --count->second == 0) {
    shared.connections_per_address.erase(count);
  }
}

// One accepted socket, counted among the open connections for as long as it lives. It leaves the count
// and is closed under the lock so that the server's destructor never shuts down a reused descriptor.
class Connection {
 public:
  Connection(std::shared_ptr<detail::ServerState> shared, UniqueFd fd, std::string peer_address)
      : shared_(std::move(shared)), fd_(std::move(fd)), peer_address_(std::move(peer_address)) {}
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) = delete;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (!shared_) return;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->open_connections.erase(fd_.get());
      forget_address(*shared_, peer_address_);
      fd_.reset();
    }
    shared_->connection_closed.notify_all();
  }

  int fd() const { return fd_.get(); }
  const std::string& peer_address() const { return peer_address_; }
  detail::ServerState& shared() const { return *shared_; }

 private:
  std::shared_ptr<detail::ServerState> shared_;
  UniqueFd fd_;
  std::string peer_address_;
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

void set_write_timeout(int fd, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

// One read of at most `limit` bytes, waiting at most the read timeout and never past the deadline; 0 at
// end of stream, error or timeout.
std::size_t read_some(int fd, char* into, std::size_t limit, std::chrono::milliseconds io_timeout,
                      Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const auto wait = std::min(io_timeout, left);
    if (wait.count() <= 0) return 0;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && wait == io_timeout) return 0;
    if (ready <= 0) continue;  // the deadline check above ends it
    const ssize_t got = ::recv(fd, into, limit, MSG_DONTWAIT);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return 0;
  }
}

// Reads until the reader wants a decision, has the whole request, or refuses it.
RequestReader::Step read_until_step(int fd, RequestReader& reader, const ServerLimits& limits,
                                    Clock::time_point deadline) {
  std::array<char, kReadChunkBytes> chunk{};
  while (reader.step() == RequestReader::Step::NeedMore) {
    const std::size_t wanted =
        reader.reading_body() ? std::min(chunk.size(), reader.missing_body_bytes()) : chunk.size();
    const std::size_t got = read_some(fd, chunk.data(), wanted, limits.io_timeout, deadline);
    if (got == 0) return reader.end_of_stream();
    reader.feed(std::string_view(chunk.data(), got));
  }
  return reader.step();
}

// Write errors are ignored: the client went away or stalled past the write timeout.
void write_all(int fd, std::string_view head, std::string_view body) {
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

void write_answer(int fd, const Response& response, bool head_only) {
  const std::string head = format_response_head(response);
  write_all(fd, head, head_only ? std::string_view() : std::string_view(response.body));
  ::shutdown(fd, SHUT_WR);
}

void drain(int fd) {
  const auto until = Clock::now() + kDrainTime;
  std::array<char, kReadChunkBytes> chunk{};
  std::size_t dropped = 0;
  while (dropped < kDrainBytes) {
    const std::size_t got = read_some(fd, chunk.data(), chunk.size(), kDrainTime, until);
    if (got == 0) return;
    dropped += got;
  }
}

// An answer given before the request was read to its end.
void answer_early(int fd, const Response& response, bool head_only) {
  write_answer(fd, response, head_only);
  drain(fd);
}

Response plain(int status, std::string body) {
  return Response{status, "text/plain; charset=utf-8", {}, std::move(body)};
}

void serve(Connection connection, bool reserved) {
  const int fd = connection.fd();
  const detail::ServerState& shared = connection.shared();
  set_write_timeout(fd, shared.limits.io_timeout);
  const auto deadline = Clock::now() + shared.limits.request_deadline;
  RequestReader reader;
  auto step = read_until_step(fd, reader, shared.limits, deadline);
  if (step == RequestReader::Step::Rejected) {
    if (reader.rejection_status() != 0)
      answer_early(fd, plain(reader.rejection_status(), "Requête refusée"), false);
    return;
  }
  Request& request = reader.request();
  request.peer_address = connection.peer_address();
  const bool head_only = request.method == "HEAD";

  HeadDecision decision;
  try {
    decision = shared.check_head(request);
  } catch (...) {
    decision.answer = Response{500, "text/plain", {}, "Internal Server Error"};
  }
  if (reserved && !decision.privileged && !decision.answer) {
    decision.answer = plain(503, "Serveur occupé, réessayez dans un instant.");
  }
  if (decision.answer) return answer_early(fd, *decision.answer, head_only);
  const bool body_unread = decision.body_limit == 0 && reader.declared_body_bytes() > 0;
  if (decision.body_limit == 0) {
    reader.skip_body();
  } else if (reader.accept_body(decision.body_limit) == RequestReader::Step::Rejected) {
    return answer_early(fd, plain(413, "Requête trop volumineuse"), head_only);
  }
  if (reader.step() == RequestReader::Step::NeedMore && request.header("expect") == "100-continue") {
    write_all(fd, "HTTP/1.1 100 Continue\r\n\r\n", {});
  }
  step = read_until_step(fd, reader, shared.limits, deadline);
  if (step != RequestReader::Step::Complete) return;

  Response response;
  try {
    response = shared.handler(request);
  } catch (...) {
    response = Response{500, "text/plain", {}, "Internal Server Error"};
  }
  if (body_unread) return answer_early(fd, response, head_only);
  write_answer(fd, response, head_only);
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
    serve(Connection(shared, UniqueFd(next.fd), std::move(next.peer_address)), next.reserved);
    lock.lock();
  }
  --shared->workers;
  shared->connection_closed.notify_all();
}

void admit(const std::shared_ptr<detail::ServerState>& shared, UniqueFd fd, const sockaddr_in& peer) {
  const ServerLimits& limits = shared->limits;
  std::string address = dotted(peer.sin_addr);
  bool needs_worker = false;
  {
    std::lock_guard lock(shared->mutex);
    const std::size_t open = shared->open_connections.size();
    std::size_t& from_address = shared->connections_per_address[address];
    if (shared->closing || open >= limits.max_connections ||
        from_address >= limits.max_connections_per_address) {
      if (from_address == 0) shared->connections_per_address.erase(address);
      return;  // closed at once
    }
    ++from_address;
    const bool reserved = open + limits.reserved_connections >= limits.max_connections;
    shared->open_connections.insert(fd.get());
    shared->queue.push_back({fd.release(), std::move(address), reserved});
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
    forget_address(*shared, dropped.peer_address);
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

HeadDecision accept_default_body(const Request&) {
  HeadDecision decision;
  decision.body_limit = kMaxBodyBytes;
  return decision;
}

Result<std::unique_ptr<Server>> Server::start(const ListenOptions& options, Handler handler,
                                              const ServerLimits& limits, HeadCheck check_head) {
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
  shared->check_head = std::move(check_head);
  shared->limits = limits;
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
    forget_address(*shared_, queued.peer_address);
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
