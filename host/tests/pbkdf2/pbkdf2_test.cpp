/*
 * Checks the project's SHA-256, HMAC-SHA256 and PBKDF2 against fixed known outputs and against
 * OpenSSL on seeded random inputs whose lengths sit on block and padding edges. Each primitive has
 * an our_ and an openssl_ wrapper that both return lowercase hex, so results compare as strings.
 * The last tests cover the block API: pbkdf2_block_start, then iterate calls in slices or four
 * lanes at once, then pbkdf2_block_output.
 */
#include "pbkdf2/pbkdf2.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pbkdf2/hmac_sha256.h"
#include "pbkdf2/sha256.h"

namespace quaivex::pbkdf2 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Each byte becomes two lowercase digits, high nibble first.
std::string hex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 15];
  }
  return text;
}

std::string hex(const Bytes& data) {
  return hex(data.data(), data.size());
}

std::string our_sha256(const Bytes& data) {
  uint8_t digest[kSha256Size];
  sha256(data.data(), data.size(), digest);
  return hex(digest, kSha256Size);
}

std::string openssl_sha256(const Bytes& data) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(data.data(), data.size(), digest);
  return hex(digest, sizeof digest);
}

std::string our_hmac(const Bytes& key, const Bytes& message) {
  uint8_t mac[kSha256Size];
  hmac_sha256(key.data(), key.size(), message.data(), message.size(), mac);
  return hex(mac, kSha256Size);
}

std::string openssl_hmac(const Bytes& key, const Bytes& message) {
  // OpenSSL refuses a null key pointer, which is what an empty vector gives.
  static constexpr uint8_t kNoKey = 0;
  uint8_t mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.empty() ? &kNoKey : key.data(), static_cast<int>(key.size()), message.data(),
       message.size(), mac, &size);
  return hex(mac, size);
}

std::string our_pbkdf2(const Bytes& password, const Bytes& salt, uint32_t iterations, size_t size) {
  Bytes out(size);
  pbkdf2_hmac_sha256(password.data(), password.size(), salt.data(), salt.size(), iterations, out.data(),
                     size);
  return hex(out);
}

std::string openssl_pbkdf2(const Bytes& password, const Bytes& salt, uint32_t iterations, size_t size) {
  Bytes out(size);
  const int ok =
      PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                        salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations),
                        EVP_sha256(), static_cast<int>(size), out.data());
  // A failed OpenSSL call is reported here, but the hex of the zero-filled buffer is still
  // returned and compared.
  EXPECT_EQ(ok, 1);
  return hex(out);
}

// Fixed seeds make every random input, and so every failure, reproducible.
Bytes random_bytes(std::mt19937& random, size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes data(size);
  for (auto& value : data) value = static_cast<uint8_t>(byte(random));
  return data;
}

// Lengths on both sides of the padding edges: 55 bytes still fit the length in the last block, 56
// do not; 64 is a whole block, also the HMAC key size above which the key is hashed first.
constexpr std::array<size_t, 20> kEdgeLengths = {0,  1,  31, 32,  33,  54,  55,  56,  57,  63,
                                                 64, 65, 96, 119, 120, 127, 128, 129, 200, 1000};

TEST(Sha256, KnownDigests) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The message prints only the length, so the million-byte input is not dumped.
  for (const auto& [text, digest] : cases) EXPECT_EQ(our_sha256(bytes_of(text)), digest) << text.size();
}

TEST(Sha256, MatchesOpenSslAtEveryBlockEdgeAndInPieces) {
  std::mt19937 random(20261213);
  for (size_t length : kEdgeLengths) {
    const Bytes data = random_bytes(random, length);
    const std::string expected = openssl_sha256(data);
    EXPECT_EQ(our_sha256(data), expected) << length;

    // Fed in uneven pieces, the streaming hash gives the same digest.
    Sha256 hash;
    // Piece sizes follow 1, 4, 13, 40, 50, ... (for example 40 * 3 % 71 + 1 = 50) and stay between
    // 1 and 71. They therefore cross the 64-byte block edges at shifting offsets, and min clips
    // the last piece.
    for (size_t offset = 0, piece = 1; offset < length; offset += piece, piece = piece * 3 % 71 + 1) {
      hash.update(data.data() + offset, std::min(piece, length - offset));
    }
    uint8_t digest[kSha256Size];
    hash.finish(digest);
    EXPECT_EQ(hex(digest, kSha256Size), expected) << length;
  }
}

TEST(HmacSha256, KnownMacs) {
  // RFC 4231 cases 1, 2 and 6 (a key longer than a block).
  EXPECT_EQ(our_hmac(Bytes(20, 0x0b), bytes_of("Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(our_hmac(bytes_of("Jefe"), bytes_of("what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(our_hmac(Bytes(131, 0xaa), bytes_of("Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(HmacSha256, MatchesOpenSslForKeysAndMessagesAroundTheBlockSize) {
  std::mt19937 random(4231);
  // 20 key lengths times 5 message lengths give 100 pairs, each with fresh random bytes.
  for (size_t key_length : kEdgeLengths) {
    for (size_t message_length : {size_t{0}, size_t{55}, size_t{56}, size_t{64}, size_t{130}}) {
      const Bytes key = random_bytes(random, key_length);
      const Bytes message = random_bytes(random, message_length);
      EXPECT_EQ(our_hmac(key, message), openssl_hmac(key, message)) << key_length << " " << message_length;
    }
  }
}

TEST(Pbkdf2, KnownDerivation) {
  // RFC 7914, section 11: two output blocks from one iteration.
  EXPECT_EQ(our_pbkdf2(bytes_of("passwd"), bytes_of("salt"), 1, 64),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(Pbkdf2, MatchesOpenSslForLengthsIterationsAndOutputSizes) {
  std::mt19937 random(7914);
  const uint32_t iteration_counts[] = {1, 2, 3, 50};
  const size_t output_sizes[] = {1, 31, 32, 33, 64, 100};
  size_t round = 0;
  for (size_t password_length : kEdgeLengths) {
    for (size_t salt_length : {size_t{0}, size_t{16}, size_t{51}, size_t{52}, size_t{60}, size_t{64}}) {
      const Bytes password = random_bytes(random, password_length);
      const Bytes salt = random_bytes(random, salt_length);
      // round % 4 and round % 6 repeat together every 12 rounds, so the 120 cases cover 12 of the
      // 24 iteration and size pairs.
      const uint32_t iterations = iteration_counts[round % 4];
      const size_t size = output_sizes[round % 6];
      ++round;
      EXPECT_EQ(our_pbkdf2(password, salt, iterations, size),
                openssl_pbkdf2(password, salt, iterations, size))
          << password_length << " " << salt_length << " " << iterations << " " << size;
    }
  }
}

TEST(Pbkdf2, IterationsInSlicesGiveTheSameBlock) {
  const Bytes password = bytes_of("Éé€");
  const Bytes salt = bytes_of("sel de seize oct");
  // The slices add up to 1999 and include an empty slice. The match with OpenSSL at 2000
  // iterations relies on pbkdf2_block_start counting as the first iteration.
  const uint32_t slices[] = {1, 7, 1000, 0, 991};
  Pbkdf2Block block;
  pbkdf2_block_start(block, password.data(), password.size(), salt.data(), salt.size(), 1);
  for (uint32_t slice : slices) pbkdf2_block_iterate(block, slice);
  uint8_t out[kSha256Size];
  pbkdf2_block_output(block, out);
  EXPECT_EQ(hex(out, kSha256Size), openssl_pbkdf2(password, salt, 2000, 32));
}

TEST(Pbkdf2, FourLanesMatchOpenSslEachWithItsOwnPasswordSaltAndBlock) {
  std::mt19937 random(600000);
  struct Lane {
    Bytes password;
    Bytes salt;
    uint32_t block_number;
  };
  // A PIN, a long password (hashed key), an empty password, and the second block of a derivation.
  const Lane lanes[4] = {
      {bytes_of("482913"), random_bytes(random, 16), 1},
      {random_bytes(random, 100), random_bytes(random, 16), 1},
      {Bytes{}, random_bytes(random, 55), 1},
      {bytes_of("mot de passe été"), random_bytes(random, 56), 2},
  };
  Pbkdf2Block blocks[4];
  for (size_t i = 0; i < 4; ++i) {
    pbkdf2_block_start(blocks[i], lanes[i].password.data(), lanes[i].password.size(), lanes[i].salt.data(),
                       lanes[i].salt.size(), lanes[i].block_number);
  }
  constexpr uint32_t kIterations = 3000;
  // done starts at 1 for the iteration done by pbkdf2_block_start. The slices are then 1000, 1000
  // and 999, ending at 3000.
  for (uint32_t done = 1; done < kIterations; done += 1000) {
    pbkdf2_blocks_iterate_x4(blocks, std::min<uint32_t>(1000, kIterations - done));
  }
  for (size_t i = 0; i < 4; ++i) {
    uint8_t out[kSha256Size];
    pbkdf2_block_output(blocks[i], out);
    const std::string expected = openssl_pbkdf2(lanes[i].password, lanes[i].salt, kIterations, 64);
    // A 64-byte derivation holds two 32-byte blocks. In hex, block 2 starts at character (2 - 1) *
    // 2 * 32 = 64 and spans 64 characters.
    const size_t block_offset = (lanes[i].block_number - 1) * 2 * kSha256Size;
    EXPECT_EQ(hex(out, kSha256Size), expected.substr(block_offset, 2 * kSha256Size)) << "lane " << i;
  }
}

}  // namespace
}  // namespace quaivex::pbkdf2
