/*
 * Runs the loopback application until a stop is requested: once the server is listening it prints
 * "ready" and the URL on standard output; if starting fails it prints the error on standard error
 * and returns 1.
 */
#include "app/headless.h"

#include <iostream>

#include "app/loopback_app.h"
#include "platform/stop_request.h"

namespace quaivex {

int run_headless(const EmbeddedStore& store, CommandTable& commands, std::uint16_t port) {
  StopRequest stop_request;  // before any thread starts
  auto app = LoopbackApp::start(store, commands, port);
  if (!app.ok()) {
    std::cerr << "Erreur au démarrage de l'application KORVEL : " << app.error() << std::endl;
    return 1;
  }
  std::cout << "ready " << app.value()->url() << std::endl;
  stop_request.wait();
  return 0;
}

}  // namespace quaivex
