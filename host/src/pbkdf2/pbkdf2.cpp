/*
 * Derives each 32-byte output block from the password and salt. U_1 is the MAC of the salt
 * followed by the big-endian block number. The remaining iterations fold into t by XOR, and t is
 * written out big-endian. A whole derivation numbers its blocks from 1 and cuts the last one
 * short.
 */
#include "pbkdf2/pbkdf2.h"

#include "pbkdf2/sha256_rounds.h"

namespace quaivex::pbkdf2 {

void pbkdf2_block_start(Pbkdf2Block& block, const uint8_t* password, size_t password_size,
                        const uint8_t* salt, size_t salt_size, uint32_t block_number) {
  block.key = hmac_sha256_key(password, password_size);
  uint8_t number[4];
  store_be32(block_number, number);
  HmacSha256 first(block.key);
  first.update(salt, salt_size);
  first.update(number, sizeof number);
  uint8_t u1[kSha256Size];
  first.finish(u1);
  for (int i = 0; i < 8; ++i) {
    block.u[i] = load_be32(u1 + 4 * i);
    // T begins as U_1, so a single iteration outputs U_1 unchanged.
    block.t[i] = block.u[i];
  }
}

void pbkdf2_block_iterate(Pbkdf2Block& block, uint32_t count) {
  detail::hmac_iterations(block.key.inner, block.key.outer, block.u, block.t, count);
}

void pbkdf2_block_output(const Pbkdf2Block& block, uint8_t (&out)[kSha256Size]) {
  for (int i = 0; i < 8; ++i) store_be32(block.t[i], out + 4 * i);
}

void pbkdf2_hmac_sha256(const uint8_t* password, size_t password_size, const uint8_t* salt, size_t salt_size,
                        uint32_t iterations, uint8_t* out, size_t out_size) {
  // Iterations 0 and 1 both run no further iteration after U_1.
  const uint32_t more = iterations > 0 ? iterations - 1 : 0;
  uint32_t number = 1;
  // Example: an out_size of 40 takes block 1 whole and the first 8 bytes of block 2.
  for (size_t offset = 0; offset < out_size; offset += kSha256Size, ++number) {
    Pbkdf2Block block;
    pbkdf2_block_start(block, password, password_size, salt, salt_size, number);
    pbkdf2_block_iterate(block, more);
    uint8_t t[kSha256Size];
    pbkdf2_block_output(block, t);
    for (size_t i = 0; i < kSha256Size && offset + i < out_size; ++i) out[offset + i] = t[i];
  }
}

}  // namespace quaivex::pbkdf2
