/*
 * Maps the last segment of a path to a media type by its final extension, compared
 * case-insensitively against a fixed table, with application/octet-stream for anything else.
 */
#include "assets/media_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace quaivex {

std::string_view media_type_for_path(std::string_view path) {
  static constexpr std::string_view kDefault = "application/octet-stream";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".mjs", "application/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".json", "application/json; charset=utf-8"},
      {".woff2", "font/woff2"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
  }};
  const auto slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The shortest known extension, ".js", has three characters, so a shorter name cannot match.
  if (name.size() < 3) return kDefault;
  // Only the last dot counts: "app.min.JS" gives ".js" once lowered, and "archive.tar.gz" gives
  // ".gz", which falls to the default.
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return kDefault;
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [ext, type] : kTypes) {
    if (extension == ext) return type;
  }
  return kDefault;
}

}  // namespace quaivex
