#include "platform/window_theme.h"

#include <fstream>
#include <string>

#include "platform/atomic_file.h"

namespace quaivex {
namespace {

constexpr std::string_view kClair = "clair";
constexpr std::string_view kSombre = "sombre";

}  // namespace

WindowColours colours_of(WindowTheme theme) {
  // The page colours of the two themes of the application's style sheet.
  return theme == WindowTheme::Sombre ? WindowColours{"#141417", "#f2f3f5"}
                                      : WindowColours{"#f6f7f9", "#111318"};
}

WindowTheme remembered_window_theme(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string word;
  in >> word;
  return word == kSombre ? WindowTheme::Sombre : WindowTheme::Clair;
}

void remember_window_theme(const std::filesystem::path& file, std::string_view page_theme) {
  if (page_theme != kClair && page_theme != kSombre) return;
  // Losing this file only costs one start in the light colours: a failed write is not worth reporting.
  static_cast<void>(write_file_atomically(file, page_theme, FileAccess::Shared));
}

}  // namespace quaivex
