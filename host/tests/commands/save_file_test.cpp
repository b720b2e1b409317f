/*
 * Tests save_file, which decodes base64 content, cleans the folder and file names, writes the
 * bytes under a base folder and can then pass the saved path to an opener. The fixture's save
 * helper builds the request from four fields and always uses the fixture's opener; a test may
 * replace that opener before its next call. The cases cover name cleaning, empty content,
 * replacing a file, a write that fails partway, bad base64, opening after saving, and the error
 * prefixes.
 */
#include "commands/save_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "temp_folder.h"
#include "test_client.h"

namespace quaivex {
namespace {

// Reading in binary mode returns the bytes unchanged on every platform.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct SaveFileTest : ::testing::Test {
  testing::TempFolder base;
  std::vector<std::string> opened;
  // Records each target and reports success by returning an empty string.
  ExternalOpener opener = [this](const std::string& target) {
    opened.push_back(target);
    return std::string();
  };

  CommandResult save(std::string folder, std::string name, std::string content, bool open_after = false) {
    return save_file(base.path(), {std::move(folder), std::move(name), std::move(content), open_after},
                     opener);
  }
};

TEST_F(SaveFileTest, WritesDecodedBytesUnderTheCleanedNames) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected_relative_path;
  };
  // File names lose slashes and leading blanks and dots, and fall back to a default name when they
  // contain "..". A blank or climbing folder name falls back to a fixed folder.
  for (const Case& c :
       {Case{"Quaivex", "../x.pdf", "Quaivex/_x.pdf"},
        Case{"Quaivex", "a..b.pdf", "Quaivex/document-korvel.pdf"},
        Case{"Quaivex", "...", "Quaivex/document-korvel.pdf"},
        Case{"Quaivex", "  .rapport.csv  ", "Quaivex/rapport.csv"}, Case{"", "f.pdf", "KORVEL/f.pdf"},
        Case{"  ", "f.pdf", "KORVEL/f.pdf"}, Case{"../../etc", "passwd", "KORVEL/passwd"}}) {
    const auto result = save(c.folder, c.name, "SGVsbG8=");
    ASSERT_TRUE(result.ok()) << result.error();
    // make_preferred turns the forward slashes into the platform separator, so the comparison with
    // the returned text also holds on Windows.
    const auto expected = base.path() / std::filesystem::path(c.expected_relative_path).make_preferred();
    EXPECT_EQ(result.value(), expected.string());
    EXPECT_EQ(read_all(expected), "Hello");
  }
}

TEST_F(SaveFileTest, EmptyContentWritesAnEmptyFile) {
  const auto result = save("Quaivex", "vide.csv", "");
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(std::filesystem::exists(result.value()));
  EXPECT_EQ(std::filesystem::file_size(result.value()), 0u);
}

TEST_F(SaveFileTest, SavingTwiceReplacesTheWholeFile) {
  const auto first = save("Quaivex", "a.txt", "QUJDREVGR0g=");  // ABCDEFGH
  const auto second = save("Quaivex", "a.txt", "eHk=");         // xy
  ASSERT_TRUE(first.ok() && second.ok());
  // Both saves return the same path, and the second content replaced the first entirely instead of
  // overwriting only its start.
  EXPECT_EQ(first.value(), second.value());
  EXPECT_EQ(read_all(second.value()), "xy");
}

// A failed later write must leave the earlier file whole and leave no extra file in the folder.
TEST_F(SaveFileTest, AFullDiskKeepsTheEarlierFileWhole) {
  if (!quaivex::testing::FileSizeLimit::available())
    GTEST_SKIP() << "no way to fill the disk for this process here";
  ASSERT_TRUE(save("Rapports", "bilan.pdf", "QUJD").ok());  // "ABC"
  const std::filesystem::path path = base.path() / "Rapports" / "bilan.pdf";
  {
    // The limit lasts only for this block, so the reads after it are unaffected. Four bytes is
    // enough for the three-byte file but stops the ten-byte write.
    const quaivex::testing::FileSizeLimit full(4);
    const CommandResult failed = save("Rapports", "bilan.pdf", "MDEyMzQ1Njc4OQ==");  // ten bytes
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().starts_with("Écriture fichier impossible : ")) << failed.error();
  }
  EXPECT_EQ(read_all(path), "ABC");
  // The folder holds exactly one entry, the original file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1)
      << "no temporary file left behind";
}

TEST_F(SaveFileTest, InvalidBase64WritesNothing) {
  const auto result = save("Quaivex", "x.pdf", "SGV$");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Caractère base64 invalide");
  // Decoding fails before the folder is created.
  EXPECT_FALSE(std::filesystem::exists(base.path() / "Quaivex"));
}

TEST_F(SaveFileTest, OpensAfterSavingOnlyWhenAskedAndIgnoresOpenFailures) {
  ASSERT_TRUE(save("Quaivex", "a.pdf", "QQ==").ok());
  EXPECT_TRUE(opened.empty());
  opener = [this](const std::string& target) {
    opened.push_back(target);
    return std::string("No such file or directory");
  };
  // Even though this opener reports a failure, the save still succeeds, and the opener received
  // the saved path.
  const auto result = save("Quaivex", "b.pdf", "QQ==", true);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], result.value());
}

TEST_F(SaveFileTest, ReportsFolderAndFileFailuresWithTheirPrefix) {
  // Permissions stop neither root nor every Windows account; a regular file in the folder's way does.
  std::ofstream(base.path() / "Quaivex") << "in the way";
  // A regular file where the folder should be makes folder creation fail. Later, a folder where
  // the file should be makes the write fail. Each failure has its own prefix, and rfind with
  // position 0 checks that the error begins with it.
  const auto blocked = save("Quaivex", "a.pdf", "QQ==");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().rfind("Création dossier impossible : ", 0), 0u) << blocked.error();
  std::filesystem::remove(base.path() / "Quaivex");
  std::filesystem::create_directories(base.path() / "Quaivex" / "occupe.pdf");
  const auto result = save("Quaivex", "occupe.pdf", "QQ==");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("Écriture fichier impossible : ", 0), 0u) << result.error();
}

}  // namespace
}  // namespace quaivex
