#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/owner_gateway.h"
#include "assets/embedded_store.h"
#include "commands/command_table.h"
#include "core/result.h"
#include "http/server.h"

namespace quaivex {

// The owner's application served on 127.0.0.1:port only, with the bridge guarded by a per-run secret
// and every request's Host checked (OwnerGateway). Headless mode runs it; so does a desktop window that
// is a browser's application window.
class LoopbackApp {
  struct Key {
    explicit Key() = default;
  };

 public:
  static Result<std::unique_ptr<LoopbackApp>> start(const EmbeddedStore& store, CommandTable& commands,
                                                    std::uint16_t port);

  LoopbackApp(Key, const EmbeddedStore& store, CommandTable& commands, std::uint16_t port);
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::uint16_t port_;
  OwnerGateway gateway_;
  std::unique_ptr<http::Server> server_;
};

}  // namespace quaivex
