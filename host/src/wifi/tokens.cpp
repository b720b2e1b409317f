/*
 * Draws unpredictable bytes from the kernel, writes bytes as lower-case hexadecimal, and compares
 * texts without stopping at the first difference; random_hex chains the first two through an
 * injected RandomSource.
 */
#include "wifi/tokens.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace quaivex::wifi {

RandomSource system_random_source() {
  return [](std::span<std::uint8_t> into) {
    std::size_t filled = 0;
    while (filled < into.size()) {
      // getrandom may fill fewer bytes than asked, so the loop resumes at the filled offset; an
      // interrupted call is retried, any other failure throws.
      const ssize_t got = ::getrandom(into.data() + filled, into.size() - filled, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("source aléatoire indisponible");
      }
      filled += static_cast<std::size_t>(got);
    }
  };
}

std::string lower_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::string random_hex(const RandomSource& random, std::size_t byte_count) {
  std::vector<std::uint8_t> bytes(byte_count);
  random(bytes);
  return lower_hex(bytes);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  const std::size_t length = a.size() > b.size() ? a.size() : b.size();
  // A length mismatch starts the difference at 1, so "ab" and "ab\0" still differ although the
  // shorter text is padded with zero bytes below.
  std::uint8_t difference = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const auto left = static_cast<std::uint8_t>(i < a.size() ? a[i] : 0);
    const auto right = static_cast<std::uint8_t>(i < b.size() ? b[i] : 0);
    difference = static_cast<std::uint8_t>(difference | (left ^ right));
  }
  return difference == 0;
}

}  // namespace quaivex::wifi
