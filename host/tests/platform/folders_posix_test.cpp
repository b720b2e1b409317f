/*
 * Checks documents_base and data_home on POSIX against fake environments and a temporary home.
 * Documents go to QUAIVEX_DOCUMENTS_DIR when it is set. Otherwise they go to the XDG_DOCUMENTS_DIR
 * line of .config/user-dirs.dirs with $HOME expanded, and otherwise to HOME/Documents. Without
 * HOME they fall to XDG_DATA_HOME, then to the system temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/folders.h"
#include "temp_folder.h"

namespace quaivex {
namespace {

// The lambda holds its own copy of the map, so the reader outlives the caller's map; a missing key
// reads as unset, not as empty.
EnvironmentReader fake_environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Folders, DocumentsBaseFollowsOverrideThenDesktopSettingThenHome) {
  testing::TempFolder home;
  EXPECT_EQ(documents_base(
                fake_environment({{"QUAIVEX_DOCUMENTS_DIR", "/srv/docs"}, {"HOME", home.path().string()}})),
            "/srv/docs");
  EXPECT_EQ(documents_base(fake_environment({{"HOME", home.path().string()}})), home.path() / "Documents");

  std::filesystem::create_directories(home.path() / ".config");
  std::ofstream(home.path() / ".config" / "user-dirs.dirs")
      << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
  EXPECT_EQ(documents_base(fake_environment({{"HOME", home.path().string()}})),
            home.path() / "Mes documents");
}

TEST(Folders, WithoutHomeFallsBackToDataThenTemporaryFolder) {
  EXPECT_EQ(documents_base(fake_environment({{"XDG_DATA_HOME", "/var/data"}})), "/var/data");
  EXPECT_EQ(documents_base(fake_environment({})), std::filesystem::temp_directory_path());
}

TEST(Folders, DataHomeIsUndefinedWithoutHomeOrXdgSetting) {
  EXPECT_EQ(data_home(fake_environment({{"HOME", "/home/awa"}})),
            std::filesystem::path("/home/awa/.local/share"));
  EXPECT_EQ(data_home(fake_environment({{"HOME", "/home/awa"}, {"XDG_DATA_HOME", "/d"}})),
            std::filesystem::path("/d"));
  EXPECT_FALSE(data_home(fake_environment({})).has_value());
  // An empty HOME counts as unset, so no .local/share path is built from it.
  EXPECT_FALSE(data_home(fake_environment({{"HOME", ""}})).has_value());
}

}  // namespace
}  // namespace quaivex
