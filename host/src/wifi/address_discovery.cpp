/*
 * Finds the local IPv4 address by asking the system, through connected UDP sockets, which local
 * address reaches each probe in turn, and returns the first one that is neither loopback,
 * unspecified nor link-local.
 */
#include "wifi/address_discovery.h"

#include <optional>

#include "platform/socket.h"

namespace quaivex::wifi {
namespace {

std::optional<std::uint32_t> local_address_towards(const Probe& probe) {
  const auto target = net::parse_ipv4(probe.address);
  if (!target) return std::nullopt;
  net::Socket socket = net::Socket::udp();
  // Binding to the any address with port 0 lets the system choose both; a failure at any step only
  // skips this probe.
  if (!socket.valid() || !socket.bind({net::kAnyAddress, 0})) return std::nullopt;
  // Connecting a datagram socket sends nothing: the system only picks the route and the local address.
  if (!socket.connect({*target, probe.port})) return std::nullopt;
  const auto local = socket.local_endpoint();
  if (!local) return std::nullopt;
  return local->address;
}

}  // namespace

bool is_usable_local_address(std::uint32_t host_order) {
  const std::uint32_t first_byte = host_order >> 24;
  const bool loopback = first_byte == 127;
  const bool unspecified = host_order == 0;
  // 169.254.x.x means the top 16 bits equal 169*256+254 = 43518.
  const bool link_local = (host_order >> 16) == ((169u << 8) | 254u);
  return !loopback && !unspecified && !link_local;
}

std::string discover_local_address(std::span<const Probe> probes) {
  for (const Probe& probe : probes) {
    const auto local = local_address_towards(probe);
    if (local && is_usable_local_address(*local)) return net::format_ipv4(*local);
  }
  return std::string(kFallbackAddress);
}

}  // namespace quaivex::wifi
