/*
 * Checks write_file_atomically on real folders. It must create missing parent folders and leave
 * only the newest content, with no sibling .tmp file. When a non-empty folder stands where the
 * file should go, it must return a system error with a message and leave that folder as it was,
 * again with no .tmp file.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace quaivex {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicFile, CreatesMissingFoldersThenReplacesTheWholeContent) {
  testing::TempFolder home;
  const auto path = home.path() / "KORVEL" / "com.korvel.quaivex" / "wifi_state.json";
  // The 5000-byte first content is longer than the 14-byte second one, so any leftover tail would
  // show in the comparison below.
  ASSERT_FALSE(write_file_atomically(path, std::string(5000, 'a'), FileAccess::Private));
  ASSERT_FALSE(write_file_atomically(path, "{\"revision\":2}", FileAccess::Private));
  EXPECT_EQ(read_all(path), "{\"revision\":2}");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST(AtomicFile, FailsWithTheSystemsCauseWithoutTouchingWhatCannotBeReplaced) {
  testing::TempFolder home;
  const auto path = home.path() / "etat";
  std::filesystem::create_directories(path / "occupe");  // a non-empty folder cannot be replaced by a file
  const auto error = write_file_atomically(path, "x", FileAccess::Shared);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error.message().empty());
  EXPECT_TRUE(std::filesystem::is_directory(path / "occupe"));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

}  // namespace
}  // namespace quaivex
