#include "app/loopback_app.h"

#include <chrono>

namespace quaivex {

LoopbackApp::LoopbackApp(Key, const EmbeddedStore& store, CommandTable& commands, std::uint16_t port)
    : port_(port), gateway_(store, commands, port, random_secret()) {}

Result<std::unique_ptr<LoopbackApp>> LoopbackApp::start(const EmbeddedStore& store, CommandTable& commands,
                                                        std::uint16_t port) {
  using Started = Result<std::unique_ptr<LoopbackApp>>;
  // Created on the heap before the server, so the gateway's address captured by reference below
  // stays fixed. The private Key lets only start call the public constructor.
  auto app = std::make_unique<LoopbackApp>(Key{}, store, commands, port);
  http::ListenOptions options;
  options.bind_address = "127.0.0.1";
  options.first_port = port;
  options.port_attempts = 1;
  options.fall_back_to_system_port = false;
  // One user on the loopback address: no per-address share or reserved slots, and time enough for a
  // command body of up to 256 MB.
  http::ServerLimits limits;
  limits.max_connections_per_address = limits.max_connections;
  limits.reserved_connections = 0;
  limits.request_deadline = std::chrono::minutes(2);
  OwnerGateway& gateway = app->gateway_;
  auto server = http::Server::start(
      options, [&gateway](const http::Request& request) { return gateway.handle(request); }, limits,
      [&gateway](const http::Request& head) { return gateway.check_head(head); });
  if (!server.ok()) return Started::failure(server.error());
  app->server_ = std::move(server).value();
  return Started::success(std::move(app));
}

}  // namespace quaivex
