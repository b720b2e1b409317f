/*
 * Holds the parts of Socket shared by both systems: dotted-quad parsing and formatting in host
 * byte order, and moves that pass the handle on and leave the source invalid, so the source's
 * destructor closes nothing.
 */
#include <charconv>

#include "platform/socket.h"

namespace quaivex::net {

std::optional<std::uint32_t> parse_ipv4(std::string_view dotted) {
  std::uint32_t address = 0;
  const char* at = dotted.data();
  const char* const end = dotted.data() + dotted.size();
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at == end || *at != '.') return std::nullopt;
      ++at;
    }
    if (at == end || *at < '0' || *at > '9') return std::nullopt;
    unsigned value = 0;
    const auto [next, status] = std::from_chars(at, end, value);
    if (status != std::errc() || value > 255 || next - at > 3 || (*at == '0' && next - at > 1))
      return std::nullopt;
    address = (address << 8) | value;
    at = next;
  }
  if (at != end) return std::nullopt;
  return address;
}

std::string format_ipv4(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

Socket::Socket(Socket&& other) noexcept : handle_(other.handle_) {
  other.handle_ = kInvalid;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = kInvalid;
  }
  return *this;
}

}  // namespace quaivex::net
