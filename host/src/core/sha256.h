#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quaivex {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Lower-case hexadecimal of the SHA-256 of `bytes`.
std::string sha256_hex(std::string_view bytes);

}  // namespace quaivex
