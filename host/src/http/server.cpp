#include "http/server.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "http/parser.h"
#include "http/request_reader.h"
#include "platform/socket.h"

namespace quaivex::http {

struct QueuedConnection {
  net::Socket socket;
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
  std::atomic<bool> cutting{false};  // the server is being destroyed: readers give up at once

  std::mutex mutex;  // guards the members below
  std::condition_variable connection_queued;
  std::condition_variable connection_closed;
  std::set<net::Socket::Handle> open_connections;  // queued or being served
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
  Connection(std::shared_ptr<detail::ServerState> shared, net::Socket socket, std::string peer_address)
      : shared_(std::move(shared)), socket_(std::move(socket)), peer_address_(std::move(peer_address)) {}
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) = delete;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (!shared_) return;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->open_connections.erase(socket_.handle());
      forget_address(*shared_, peer_address_);
      socket_.close();
    }
    shared_->connection_closed.notify_all();
  }

  net::Socket& socket() { return socket_; }
  const std::string& peer_address() const { return peer_address_; }
  detail::ServerState& shared() const { return *shared_; }

 private:
  std::shared_ptr<detail::ServerState> shared_;
  net::Socket socket_;
  std::string peer_address_;
};

// One read of at most `limit` bytes, waiting at most the read timeout and never past the deadline; 0 at
// end of stream, error or timeout.
std::size_t read_some(const detail::ServerState& shared, net::Socket& socket, char* into, std::size_t limit,
                      std::chrono::milliseconds io_timeout, Clock::time_point deadline) {
  const auto idle_end = std::min(deadline, Clock::now() + io_timeout);
  for (;;) {
    if (shared.cutting.load()) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(idle_end - Clock::now());
    if (left.count() <= 0) return 0;
    // Where cutting a connection does not wake its reader (Windows), the reader looks again now and then.
    const auto wait = std::min(left, net::longest_unwoken_wait());
    if (socket.wait_readable(wait) != net::Socket::Readiness::Ready) continue;
    if (const auto got = socket.receive_ready(into, limit)) return *got;
  }
}

// Reads until the reader wants a decision, has the whole request, or refuses it.
RequestReader::Step read_until_step(const detail::ServerState& shared, net::Socket& socket,
                                    RequestReader& reader, Clock::time_point deadline) {
  std::array<char, kReadChunkBytes> chunk{};
  while (reader.step() == RequestReader::Step::NeedMore) {
    const std::size_t wanted =
        reader.reading_body() ? std::min(chunk.size(), reader.missing_body_bytes()) : chunk.size();
    const std::size_t got =
        read_some(shared, socket, chunk.data(), wanted, shared.limits.io_timeout, deadline);
    if (got == 0) return reader.end_of_stream();
    reader.feed(std::string_view(chunk.data(), got));
  }
  return reader.step();
}

// Write errors are ignored: the client went away or stalled past the write timeout.
void write_answer(net::Socket& socket, const Response& response, bool head_only) {
  const std::string head = format_response_head(response);
  std::vector<std::string_view> parts{head};
  if (!head_only) {
    parts.push_back(response.body);
    for (const auto& piece : response.body_pieces) parts.push_back(*piece);
  }
  socket.send_all(parts);
  socket.shutdown_sending();
}

void drain(const detail::ServerState& shared, net::Socket& socket) {
  const auto until = Clock::now() + kDrainTime;
  std::array<char, kReadChunkBytes> chunk{};
  std::size_t dropped = 0;
  while (dropped < kDrainBytes) {
    const std::size_t got = read_some(shared, socket, chunk.data(), chunk.size(), kDrainTime, until);
    if (got == 0) return;
    dropped += got;
  }
}

// An answer given before the request was read to its end.
void answer_early(const detail::ServerState& shared, net::Socket& socket, const Response& response,
                  bool head_only) {
  write_answer(socket, response, head_only);
  drain(shared, socket);
}

Response plain(int status, std::string body) {
  return Response{status, "text/plain; charset=utf-8", {}, std::move(body)};
}

void serve(Connection connection, bool reserved) {
  net::Socket& socket = connection.socket();
  const detail::ServerState& shared = connection.shared();
  socket.set_io_timeouts(shared.limits.io_timeout);
  const auto deadline = Clock::now() + shared.limits.request_deadline;
  RequestReader reader;
  auto step = read_until_step(shared, socket, reader, deadline);
  if (step == RequestReader::Step::Rejected) {
    if (reader.rejection_status() != 0)
      answer_early(shared, socket, plain(reader.rejection_status(), "Requête refusée"), false);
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
  if (decision.answer) return answer_early(shared, socket, *decision.answer, head_only);
  const bool body_unread = decision.body_limit == 0 && reader.declared_body_bytes() > 0;
  if (decision.body_limit == 0) {
    reader.skip_body();
  } else if (reader.accept_body(decision.body_limit) == RequestReader::Step::Rejected) {
    return answer_early(shared, socket, plain(413, "Requête trop volumineuse"), head_only);
  }
  if (reader.step() == RequestReader::Step::NeedMore && request.header("expect") == "100-continue") {
    socket.send_all("HTTP/1.1 100 Continue\r\n\r\n");
  }
  step = read_until_step(shared, socket, reader, deadline);
  if (step != RequestReader::Step::Complete) return;

  Response response;
  try {
    response = shared.handler(request);
  } catch (...) {
    response = Response{500, "text/plain", {}, "Internal Server Error"};
  }
  if (body_unread) return answer_early(shared, socket, response, head_only);
  write_answer(socket, response, head_only);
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
    serve(Connection(shared, std::move(next.socket), std::move(next.peer_address)), next.reserved);
    lock.lock();
  }
  --shared->workers;
  shared->connection_closed.notify_all();
}

void admit(const std::shared_ptr<detail::ServerState>& shared, net::Socket socket,
           const net::Ipv4Endpoint& peer) {
  const ServerLimits& limits = shared->limits;
  std::string address = net::format_ipv4(peer.address);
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
    shared->open_connections.insert(socket.handle());
    shared->queue.push_back({std::move(socket), std::move(address), reserved});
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
    QueuedConnection& dropped = shared->queue.back();
    shared->open_connections.erase(dropped.socket.handle());
    forget_address(*shared, dropped.peer_address);
    shared->queue.pop_back();
  }
}

// Takes every pending connection at once; when none is pending, waits for one at most one polling
// interval, so a cleared running flag is seen promptly without a blocking accept.
void accept_loop(std::shared_ptr<detail::ServerState> shared, net::Socket listener) {
  while (shared->running.load()) {
    net::Ipv4Endpoint peer;
    net::Socket connection = listener.accept(peer);
    if (connection.valid()) {
      admit(shared, std::move(connection), peer);
      continue;
    }
    const int error = net::last_error();
    if (net::would_block(error)) {
      listener.wait_readable(kAcceptPollInterval);
    } else if (!net::accept_may_retry_at_once(error)) {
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
  const auto address = net::parse_ipv4(options.bind_address);
  if (!address) {
    return Started::failure(texts.cannot_listen + " : adresse d'écoute invalide « " + options.bind_address +
                            " »");
  }
  net::Socket listener;
  std::optional<int> error;
  for (int attempt = 0; attempt < options.port_attempts && !listener.valid(); ++attempt) {
    const int port = options.first_port + attempt;
    if (port > 65534) break;
    listener = net::listen_tcp({*address, static_cast<std::uint16_t>(port)});
    if (!listener.valid()) error = net::last_error();
  }
  if (!listener.valid() && options.fall_back_to_system_port) {
    listener = net::listen_tcp({*address, 0});
    if (!listener.valid()) error = net::last_error();
  }
  if (!listener.valid()) {
    const std::string cause = error ? net::describe_error(*error) : "aucun port à essayer";
    return Started::failure(texts.cannot_listen + " : " + cause);
  }

  const auto bound = listener.local_endpoint();
  if (!bound)
    return Started::failure(texts.no_local_address + " : " + net::describe_error(net::last_error()));
  if (!listener.set_non_blocking()) {
    return Started::failure(texts.cannot_configure + " : " + net::describe_error(net::last_error()));
  }

  auto shared = std::make_shared<Shared>();
  shared->handler = std::move(handler);
  shared->check_head = std::move(check_head);
  shared->limits = limits;
  try {
    return Started::success(
        std::make_unique<Server>(Key{}, bound->port, std::move(shared), std::move(listener)));
  } catch (const std::system_error& failure) {
    return Started::failure(texts.cannot_listen + " : " + failure.what());
  }
}

Server::Server(Key, std::uint16_t port, std::shared_ptr<Shared> shared, net::Socket listener)
    : port_(port), shared_(std::move(shared)), accept_thread_(accept_loop, shared_, std::move(listener)) {}

Server::~Server() {
  stop();
  if (accept_thread_.joinable()) accept_thread_.join();
  std::unique_lock lock(shared_->mutex);
  shared_->closing = true;
  shared_->cutting.store(true);
  for (const QueuedConnection& queued : shared_->queue) {
    shared_->open_connections.erase(queued.socket.handle());
    forget_address(*shared_, queued.peer_address);
  }
  shared_->queue.clear();
  for (const net::Socket::Handle handle : shared_->open_connections) net::shutdown_both(handle);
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
