#include <gtest/gtest.h>

#include <fstream>

#include "platform/atomic_file.h"
#include "temp_folder.h"

namespace quaivex {
namespace {

TEST(AtomicFilePosix, APrivateFileIsReadableByItsOwnerOnly) {
  testing::TempFolder home;
  const auto path = home.path() / "wifi_state.json";
  // A temporary file left behind by a crash, readable by all, must not pass its rights on.
  { std::ofstream(path.string() + ".tmp") << "old"; }
  std::filesystem::permissions(path.string() + ".tmp", std::filesystem::perms::all);
  ASSERT_FALSE(write_file_atomically(path, "{}", FileAccess::Private));
  const auto rights = std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  EXPECT_EQ(rights, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace quaivex
