#include "app/headless.h"

#include <pthread.h>
#include <signal.h>

#include <iostream>

#include "app/owner_gateway.h"
#include "http/server.h"

namespace quaivex {

int run_headless(const EmbeddedStore& store, CommandTable& commands, std::uint16_t port) {
  // Block the stop signals before any thread starts, so they all inherit the mask and only sigwait
  // below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  OwnerGateway gateway(store, commands, port, random_secret());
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
  auto server = http::Server::start(
      options, [&gateway](const http::Request& request) { return gateway.handle(request); }, limits,
      [&gateway](const http::Request& head) { return gateway.check_head(head); });
  if (!server.ok()) {
    std::cerr << "Erreur au démarrage de l'application KORVEL : " << server.error() << std::endl;
    return 1;
  }
  std::cout << "ready http://127.0.0.1:" << port << "/" << std::endl;

  int received = 0;
  sigwait(&stop_signals, &received);
  server.value()->stop();
  return 0;
}

}  // namespace quaivex
