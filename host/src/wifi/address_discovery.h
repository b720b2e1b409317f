#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quaivex::wifi {

struct Probe {
  std::string_view address;
  std::uint16_t port;
};

// Typical gateways first, so that a machine on a home Wi-Fi answers with its Wi-Fi address even when
// other adapters exist; a public address last, to learn the default route's interface.
inline constexpr Probe kDefaultProbes[] = {
    {"192.168.1.1", 80}, {"192.168.0.1", 80}, {"192.168.137.1", 80}, {"192.168.43.1", 80},
    {"10.0.0.1", 80},    {"172.16.0.1", 80},  {"8.8.8.8", 80},
};

inline constexpr std::string_view kFallbackAddress = "127.0.0.1";

// Neither loopback, nor 0.0.0.0, nor link-local 169.254.0.0/16. `host_order` is the address as a number.
bool is_usable_local_address(std::uint32_t host_order);

// The local IPv4 address the system would use to reach each probe in turn, from connected UDP sockets
// (connecting a datagram socket sends nothing); the first usable one wins, else 127.0.0.1.
std::string discover_local_address(std::span<const Probe> probes = kDefaultProbes);

}  // namespace quaivex::wifi
