#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "core/result.h"
#include "http/message.h"
#include "http/unique_fd.h"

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
  std::chrono::milliseconds io_timeout{5000};  // per read and per write
  ListenErrorTexts error_texts;
};

// HTTP/1.1, one request per connection, each connection served on a thread of its own (threads are kept
// a few seconds for the next connection). The handler runs after the whole request is read; its answer is
// written afterwards, outside any lock the handler took.
class Server {
  struct Key {
    explicit Key() = default;
  };
  using Shared = detail::ServerState;

 public:
  static Result<std::unique_ptr<Server>> start(const ListenOptions& options, Handler handler,
                                               const ServerLimits& limits = {});

  Server(Key, std::uint16_t port, std::shared_ptr<Shared> shared, UniqueFd listener);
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
