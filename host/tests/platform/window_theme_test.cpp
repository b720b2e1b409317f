/*
 * Checks the small file that remembers the window theme between starts. remember_window_theme
 * writes the file, creating missing folders. remembered_window_theme reads it back, giving Clair
 * for a missing file or an unknown word.
 */
#include "platform/window_theme.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace quaivex {
namespace {

TEST(WindowTheme, RemembersTheLastKnownThemeTheLightOneOtherwise) {
  testing::TempFolder folder;
  const auto file = folder.path() / "cache" / "theme-fenetre";
  EXPECT_EQ(remembered_window_theme(file), WindowTheme::Clair);  // first start: no file yet

  remember_window_theme(file, "sombre");
  EXPECT_EQ(remembered_window_theme(file), WindowTheme::Sombre);
  // Neither the empty word nor the unknown one is stored, so the earlier sombre survives both.
  remember_window_theme(file, "");  // a page closed before it set its theme
  remember_window_theme(file, "violet");
  EXPECT_EQ(remembered_window_theme(file), WindowTheme::Sombre);
  remember_window_theme(file, "clair");
  EXPECT_EQ(remembered_window_theme(file), WindowTheme::Clair);
}

TEST(WindowTheme, ReadsAnUnknownWordAsTheLightTheme) {
  testing::TempFolder folder;
  const auto file = folder.path() / "theme-fenetre";
  std::ofstream(file) << "sombre-ou-pas\n";
  EXPECT_EQ(remembered_window_theme(file), WindowTheme::Clair);
}

}  // namespace
}  // namespace quaivex
