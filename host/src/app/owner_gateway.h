#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "assets/embedded_store.h"
#include "commands/command_table.h"
#include "http/server.h"

namespace quaivex {

// The owner's application served to a browser on the loopback address (headless mode). The command
// channel is a POST route guarded by a per-run secret that only our own pages carry, and every request
// must name the loopback host so that a rebound DNS name cannot reach it.
class OwnerGateway {
 public:
  OwnerGateway(const EmbeddedStore& store, CommandTable& commands, std::uint16_t port, std::string secret);

  // Decided from the head alone: the host, the method and the secret are checked before any body byte is
  // read, and only a command may bring one (up to kMaxCommandBytes).
  http::HeadDecision check_head(const http::Request& head) const;
  http::Response handle(const http::Request& request);

  static constexpr std::string_view kCommandPath = "/__quaivex/commande";
  static constexpr std::string_view kSecretHeader = "x-quaivex-secret";
  // A snapshot of a large office's data travels through one command.
  static constexpr std::size_t kMaxCommandBytes = 256 * 1024 * 1024;

 private:
  std::optional<http::Response> refusal(const http::Request& head) const;
  bool is_loopback_host(std::string_view host) const;
  http::Response serve_file(std::string_view path) const;
  http::Response run_command(const http::Request& request);

  const EmbeddedStore& store_;
  CommandTable& commands_;
  std::uint16_t port_;
  std::string secret_;
  std::mutex commands_mutex_;  // commands run one at a time, as they do in the window
};

// Inserts the bridge script at the start of <head> so it runs before any page script.
std::string inject_bridge(std::string_view html, std::string_view secret);

// 32 random bytes as lower-case hex, from the system's cryptographic source.
std::string random_secret();

}  // namespace quaivex
