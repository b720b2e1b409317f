/*
 * Fills the span with getrandom in a loop, because one call may return fewer bytes than asked or
 * be interrupted by a signal; EINTR retries and any other error throws.
 */
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "platform/system_random.h"

namespace quaivex {

void fill_system_random(std::span<std::uint8_t> into) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    const ssize_t got = ::getrandom(into.data() + filled, into.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("source aléatoire indisponible");
    }
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace quaivex
