/*
 * Supplies the system generator as a RandomSource and turns a requested number of random bytes
 * into lower-case hex.
 */
#include "core/random.h"

#include <vector>

#include "core/text.h"
#include "platform/system_random.h"

namespace quaivex {

RandomSource system_random_source() {
  return fill_system_random;
}

std::string random_hex(const RandomSource& random, std::size_t byte_count) {
  std::vector<std::uint8_t> bytes(byte_count);
  random(bytes);
  return lower_hex(bytes);
}

}  // namespace quaivex
