#include "core/base64.h"

#include <gtest/gtest.h>

namespace quaivex {
namespace {

struct DecodeCase {
  const char* input;
  std::string expected;
};

class Base64DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64DecodeTest, DecodesTolerantly) {
  const auto result = decode_base64_tolerant(GetParam().input);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Base64DecodeTest,
                         ::testing::Values(DecodeCase{"SGVsbG8=", "Hello"},    // padded
                                           DecodeCase{"SGVsbG8", "Hello"},     // padding absent
                                           DecodeCase{"SGVs\nbG8=", "Hello"},  // broken by a line feed
                                           DecodeCase{" S G V s\tb G 8 = \r\n", "Hello"},  // blanks anywhere
                                           DecodeCase{"SGVsbG8=$$$ anything",
                                                      "Hello"},  // the first "=" ends the data
                                           DecodeCase{"SGVsbG8=QUJD", "Hello"},  // even valid data after it
                                           DecodeCase{"", ""},                   // empty file
                                           DecodeCase{"QQ", "A"},                // two characters: one byte
                                           DecodeCase{"QUI", "AB"},     // three characters: two bytes
                                           DecodeCase{"QUJDR", "ABC"},  // a single leftover character
                                           DecodeCase{"QR==", "A"},     // leftover low bits ignored
                                           DecodeCase{"+/+/", std::string("\xfb\xff\xbf", 3)}));

TEST(Base64Decode, RefusesCharactersOutsideTheAlphabet) {
  for (const char* input : {"SGV$", "SGVs-bG8", "SGVs_bG8", "SGVsbG8\v"}) {
    const auto result = decode_base64_tolerant(input);
    ASSERT_FALSE(result.ok()) << input;
    EXPECT_EQ(result.error(), "Caractère base64 invalide");
  }
}

TEST(Base64Decode, KeepsBinaryBytes) {
  const auto result = decode_base64_tolerant("AP8AEA==");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), std::string("\x00\xff\x00\x10", 4));
}

}  // namespace
}  // namespace quaivex
