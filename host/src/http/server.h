#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/result.h"
#include "http/message.h"
#include "platform/socket.h"

namespace quaivex::http {

namespace detail {
struct ServerState;
}

// Prefixes of the three ways a start can fail; the system's description of the cause follows " : ".
struct ListenErrorTexts {
  std::string cannot_listen = "Impossible d'ouvrir le port local";
  std::string no_local_address = "Adresse locale indisponible";
  std::string cannot_configure = "Configuration socket impossible";
};

struct ListenOptions {
  std::string bind_address;  // dotted IPv4: "0.0.0.0" for every interface, "127.0.0.1" for loopback only
  std::uint16_t first_port = 0;
  int port_attempts = 1;  // first_port, first_port + 1, ... never past 65534
  bool fall_back_to_system_port = false;
};

struct ServerLimits {
  // Connections beyond this many in progress are closed at once, so idle sockets cannot pile up threads.
  std::size_t max_connections = 1024;
  // One client address never holds more than this many, so a single device cannot take every slot.
  std::size_t max_connections_per_address = 32;
  // The last slots under max_connections only serve requests the head check calls privileged (devices
  // with a valid session); others are answered 503 there.
  std::size_t reserved_connections = 32;
  std::chrono::milliseconds io_timeout{5000};  // per read and per write
  // The whole request (head and body) must arrive within this time, however it trickles in.
  std::chrono::milliseconds request_deadline{10000};
  ListenErrorTexts error_texts;
};

// What the service decides from the head alone, before any body byte is kept.
struct HeadDecision {
  std::optional<Response> answer;  // answered at once; the body is never read
  std::size_t body_limit = 0;      // 0: any body is left unread; else a longer one gets 413
  bool privileged = false;         // may be served in a reserved slot
};
using HeadCheck = std::function<HeadDecision(const Request& head)>;

// The default check: any request may bring a body of up to 4 MiB.
HeadDecision accept_default_body(const Request& head);

// HTTP/1.1, one request per connection, each connection served on a thread of its own (threads are kept
// a few seconds for the next connection). The head check runs once the head is read, the handler after
// the whole request is read; the answer is written afterwards, outside any lock either took.
class Server {
  struct Key {
    explicit Key() = default;
  };
  using Shared = detail::ServerState;

 public:
  static Result<std::unique_ptr<Server>> start(const ListenOptions& options, Handler handler,
                                               const ServerLimits& limits = {},
                                               HeadCheck check_head = accept_default_body);

  Server(Key, std::uint16_t port, std::shared_ptr<Shared> shared, net::Socket listener);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Stops, then cuts the connections still open and waits for their threads to leave the handler.
  ~Server();

  std::uint16_t port() const { return port_; }
  bool running() const noexcept;
  // Never waits: the accept loop notices within one polling turn and closes the listener; connections
  // already accepted are served to the end.
  void stop() noexcept;

 private:
  std::uint16_t port_;
  std::shared_ptr<Shared> shared_;
  std::thread accept_thread_;
};

}  // namespace quaivex::http
