#include "core/random.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "core/text.h"

namespace quaivex {

RandomSource system_random_source() {
  return [](std::span<std::uint8_t> into) {
    std::size_t filled = 0;
    while (filled < into.size()) {
      const ssize_t got = ::getrandom(into.data() + filled, into.size() - filled, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("source aléatoire indisponible");
      }
      filled += static_cast<std::size_t>(got);
    }
  };
}

std::string random_hex(const RandomSource& random, std::size_t byte_count) {
  std::vector<std::uint8_t> bytes(byte_count);
  random(bytes);
  return lower_hex(bytes);
}

}  // namespace quaivex
