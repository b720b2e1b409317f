#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quaivex {

// Without the ASCII white space (space, tab, CR, LF, VT, FF) at either end.
std::string_view trim(std::string_view text);

// ASCII letters lower-cased; every other byte, UTF-8 included, left as it is.
std::string lower_ascii(std::string_view text);

// Two lower-case hexadecimal digits per byte.
std::string lower_hex(std::span<const std::uint8_t> bytes);

}  // namespace quaivex
