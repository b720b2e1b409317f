#pragma once

#include <filesystem>
#include <string_view>

namespace quaivex {

// The page's colour theme as the window remembers it between runs, so that the window wears it from its
// first frame, before the page has been read.
enum class WindowTheme { Clair, Sombre };

struct WindowColours {
  std::string_view page;  // CSS colour of the page background
  std::string_view text;
};

WindowColours colours_of(WindowTheme theme);

// The theme written last by remember_window_theme; the light theme when nothing readable is there.
WindowTheme remembered_window_theme(const std::filesystem::path& file);

// Keeps the theme the page wears (the value of its root's `data-theme`); any other value is ignored,
// so the file only ever holds a known theme.
void remember_window_theme(const std::filesystem::path& file, std::string_view page_theme);

}  // namespace quaivex
