#include "core/name_cleaning.h"

#include <gtest/gtest.h>

namespace quaivex {
namespace {

struct CleaningCase {
  const char* input;
  const char* expected;
};

class NameCleaningTest : public ::testing::TestWithParam<CleaningCase> {};

TEST_P(NameCleaningTest, CleansWithDocumentFallback) {
  EXPECT_EQ(clean_name(GetParam().input, "document-korvel.pdf"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameCleaningTest,
    ::testing::Values(CleaningCase{"../x.pdf", "_x.pdf"},                      // the slash is replaced
                      CleaningCase{"a..b.pdf", "document-korvel.pdf"},         // ".." anywhere is refused
                      CleaningCase{"...", "document-korvel.pdf"},              // only dots
                      CleaningCase{"  .rapport.csv  ", "rapport.csv"},         // blanks then dots trimmed
                      CleaningCase{"Rapport été.pdf", "Rapport _t_.pdf"},      // one "_" per code point
                      CleaningCase{"a\tb\nc.pdf", "a_b_c.pdf"},                // control characters
                      CleaningCase{"/etc/passwd", "_etc_passwd"},              // no absolute path survives
                      CleaningCase{"C:\\Windows\\x.pdf", "C__Windows_x.pdf"},  // nor a drive path
                      CleaningCase{"", "document-korvel.pdf"},                 // empty
                      CleaningCase{"   ", "document-korvel.pdf"},              // blank
                      CleaningCase{"Facture N°12.pdf", "Facture N_12.pdf"},    // two-byte character
                      CleaningCase{"\xF0\x9F\x93\x84.pdf", "_.pdf"},           // four-byte emoji
                      CleaningCase{"QVX_sauvegarde-2026.qvx", "QVX_sauvegarde-2026.qvx"}));

TEST(NameCleaning, FolderFallbackForBlankFolderName) {
  EXPECT_EQ(clean_name("", "KORVEL"), "KORVEL");
  EXPECT_EQ(clean_name("   ", "KORVEL"), "KORVEL");
  EXPECT_EQ(clean_name(" \t ", "KORVEL"), "_");  // a tab is replaced before blanks are trimmed
  EXPECT_EQ(clean_name("com.korvel.quaivex", "com.korvel.app"), "com.korvel.quaivex");
}

}  // namespace
}  // namespace quaivex
