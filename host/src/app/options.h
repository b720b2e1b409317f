#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaivex {

enum class RunMode { Window, Headless, SmokeTest };

struct HostOptions {
  RunMode mode = RunMode::Window;
  std::uint16_t port = 0;  // headless mode: the loopback port to serve on
};

// Parses the command line; on a mistake returns nullopt and fills `error` with a French message.
std::optional<HostOptions> parse_host_options(const std::vector<std::string>& arguments, std::string& error);

}  // namespace quaivex
