/*
 * Fills the span from the system-preferred generator of BCryptGenRandom, in chunks of at most 1
 * MiB so each count fits the ULONG length; any failed call throws.
 */
#include <windows.h>
// bcrypt.h needs the types of windows.h first.
#include <bcrypt.h>

#include <stdexcept>

#include "platform/system_random.h"

namespace quaivex {

void fill_system_random(std::span<std::uint8_t> into) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    // For 2,500,000 bytes the chunks are 1,048,576, then 1,048,576, then 402,848.
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(into.size() - filled, 1u << 20));
    if (!BCRYPT_SUCCESS(
            ::BCryptGenRandom(nullptr, into.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      throw std::runtime_error("source aléatoire indisponible");
    filled += chunk;
  }
}

}  // namespace quaivex
