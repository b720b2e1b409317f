#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quaivex {

// Paths cross the host's boundaries as UTF-8 text. A plain std::string would be read in the system's
// narrow code page on some systems, so conversions go through char8_t explicitly.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quaivex
