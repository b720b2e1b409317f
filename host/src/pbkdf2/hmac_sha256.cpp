/*
 * Computes HMAC-SHA-256 in two halves. The inner pad and the outer pad are each XORed into the key
 * block, and each result is compressed once into a saved state. A MAC then continues an inner hash
 * from the inner state and finishes with an outer hash, started from the outer state, over the
 * inner digest.
 */
#include "pbkdf2/hmac_sha256.h"

#include "pbkdf2/sha256_rounds.h"

namespace quaivex::pbkdf2 {
namespace {

constexpr uint8_t kInnerPad = 0x36;
constexpr uint8_t kOuterPad = 0x5c;

void padded_key_state(const uint8_t (&key_block)[kSha256BlockSize], uint8_t pad, uint32_t (&state)[8]) {
  // Copies the pad byte into all four bytes of a word, e.g. 0x36 becomes 0x36363636.
  const uint32_t pad_word = pad * 0x01010101u;
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = load_be32(key_block + 4 * i) ^ pad_word;
  for (int i = 0; i < 8; ++i) state[i] = detail::kInitialState[i];
  // One compression from the initial state absorbs the whole padded key block, so no later hash
  // repeats it.
  sha256_compress(state, words);
}

}  // namespace

HmacSha256Key hmac_sha256_key(const uint8_t* key, size_t key_size) {
  // A key longer than a block is replaced by its digest; a shorter one is padded with zeros.
  uint8_t key_block[kSha256BlockSize] = {};
  if (key_size > kSha256BlockSize) {
    uint8_t digest[kSha256Size];
    sha256(key, key_size, digest);
    // Only the first 32 bytes take the digest; the rest stay zero.
    for (size_t i = 0; i < kSha256Size; ++i) key_block[i] = digest[i];
  } else {
    for (size_t i = 0; i < key_size; ++i) key_block[i] = key[i];
  }
  HmacSha256Key prepared;
  padded_key_state(key_block, kInnerPad, prepared.inner);
  padded_key_state(key_block, kOuterPad, prepared.outer);
  return prepared;
}

// A count of one block already done makes the final length field include the key block the state
// absorbed.
HmacSha256::HmacSha256(const HmacSha256Key& key) : inner_(key.inner, kSha256BlockSize), key_(key) {}

void HmacSha256::finish(uint8_t (&mac)[kSha256Size]) {
  uint8_t inner_digest[kSha256Size];
  inner_.finish(inner_digest);
  // The outer hash restarts from the saved outer state on each finish, so the key's state is left
  // unchanged.
  Sha256 outer(key_.outer, kSha256BlockSize);
  outer.update(inner_digest, kSha256Size);
  outer.finish(mac);
}

void hmac_sha256(const uint8_t* key, size_t key_size, const uint8_t* message, size_t message_size,
                 uint8_t (&mac)[kSha256Size]) {
  const HmacSha256Key prepared = hmac_sha256_key(key, key_size);
  HmacSha256 hmac(prepared);
  hmac.update(message, message_size);
  hmac.finish(mac);
}

}  // namespace quaivex::pbkdf2
