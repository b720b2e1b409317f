#pragma once

#include <cstdint>
#include <span>

namespace quaivex {

// Fills the span from the system's cryptographic random generator (getrandom on Linux,
// BCryptGenRandom on Windows). Throws std::runtime_error when the system cannot supply it.
void fill_system_random(std::span<std::uint8_t> into);

}  // namespace quaivex
