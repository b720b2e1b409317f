/*
 * Compares two byte texts without stopping early. A length mismatch sets the difference flag up
 * front, the shorter text is padded with zero bytes, and every XOR is OR-ed in, so "ab" against
 * "ab\0" still differs.
 */
#include "core/constant_time.h"

#include <cstdint>

namespace quaivex {

bool constant_time_equal(std::string_view a, std::string_view b) {
  const std::size_t length = a.size() > b.size() ? a.size() : b.size();
  std::uint8_t difference = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const auto left = static_cast<std::uint8_t>(i < a.size() ? a[i] : 0);
    const auto right = static_cast<std::uint8_t>(i < b.size() ? b[i] : 0);
    difference = static_cast<std::uint8_t>(difference | (left ^ right));
  }
  return difference == 0;
}

}  // namespace quaivex
