/*
 * Covers four small helpers: SHA-256 hex digests, a constant-time text comparison, lower-case hex
 * of random bytes, and ASCII trimming and lower-casing.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/constant_time.h"
#include "core/random.h"
#include "core/sha256.h"
#include "core/text.h"

namespace quaivex {
namespace {

TEST(Sha256, MatchesTheStandardTestVectors) {
  // SHA-256 padding adds one 0x80 byte and an 8-byte length, so 55 bytes still fit one 64-byte
  // block and 56 bytes need a second. Lengths 64 and 119 fill one block and nearly two.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Lengths around the padding boundaries: one block, two blocks, two full blocks.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'q'), "c8bc8a6e9626586bb888ad131d44ed2bd37fc608e902904ade3c566c4208e6ca"},
  };
  // The byte count printed on failure identifies which case failed.
  for (const auto& [bytes, digest] : cases) EXPECT_EQ(sha256_hex(bytes), digest) << bytes.size();
}

TEST(ConstantTimeEqual, ComparesWholeTexts) {
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_TRUE(constant_time_equal("", ""));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "ABC"));
  EXPECT_FALSE(constant_time_equal("abc", "abcd"));
  EXPECT_FALSE(constant_time_equal("", "a"));
  // A shorter text that is a prefix padded with zero bytes is still different.
  EXPECT_FALSE(constant_time_equal(std::string("ab\0", 3), "ab"));
}

TEST(RandomHex, WritesLowerHexOfFreshBytes) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(lower_hex(bytes), "000fa0ff");
  const std::string token = random_hex(system_random_source(), 32);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two separate 32-byte draws are expected to differ.
  EXPECT_NE(token, random_hex(system_random_source(), 32));
}

TEST(Text, TrimsAsciiWhiteSpaceAndLowersAsciiLettersOnly) {
  const std::vector<std::pair<std::string, std::string>> trims = {
      {"  a b \t", "a b"}, {"\r\n\v\fx\f", "x"}, {"", ""}, {" \t ", ""}, {"\xC2\xA0x", "\xC2\xA0x"}};
  for (const auto& [text, trimmed] : trims) EXPECT_EQ(trim(text), trimmed) << text;
  EXPECT_EQ(lower_ascii("Awa.DIALLO-9"), "awa.diallo-9");
  // Non-ASCII capitals such as É are left as they are.
  EXPECT_EQ(lower_ascii("ÉLÉNA"), "ÉlÉna");
}

}  // namespace
}  // namespace quaivex
