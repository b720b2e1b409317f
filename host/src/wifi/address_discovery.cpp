#include "wifi/address_discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <optional>

#include "http/unique_fd.h"

namespace quaivex::wifi {
namespace {

std::optional<in_addr> local_address_towards(const Probe& probe) {
  http::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return std::nullopt;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) return std::nullopt;

  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(probe.port);
  const std::string address(probe.address);
  if (::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) return std::nullopt;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
    return std::nullopt;

  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
      local.sin_family != AF_INET) {
    return std::nullopt;
  }
  return local.sin_addr;
}

}  // namespace

bool is_usable_local_address(std::uint32_t host_order) {
  const std::uint32_t first_byte = host_order >> 24;
  const bool loopback = first_byte == 127;
  const bool unspecified = host_order == 0;
  const bool link_local = (host_order >> 16) == ((169u << 8) | 254u);
  return !loopback && !unspecified && !link_local;
}

std::string discover_local_address(std::span<const Probe> probes) {
  for (const Probe& probe : probes) {
    const auto local = local_address_towards(probe);
    if (!local || !is_usable_local_address(ntohl(local->s_addr))) continue;
    std::array<char, INET_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET, &*local, text.data(), text.size()) != nullptr) return text.data();
  }
  return std::string(kFallbackAddress);
}

}  // namespace quaivex::wifi
