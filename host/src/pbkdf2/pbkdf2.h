#pragma once

// PBKDF2-HMAC-SHA-256, one 32-byte output block at a time, in slices of iterations: a browser
// optimises WebAssembly between calls, so its caller runs a long derivation as many short calls.
// Four blocks can advance together in the four lanes of a vector; a single derivation cannot, as
// each iteration needs the one before.
#include <stddef.h>
#include <stdint.h>

#include "pbkdf2/hmac_sha256.h"

namespace quaivex::pbkdf2 {

// Block number `i` of the output in progress: T = U_1 ^ U_2 ^ ... with U_1 = HMAC(P, S || i) and
// U_n = HMAC(P, U_{n-1}).
struct Pbkdf2Block {
  HmacSha256Key key;
  uint32_t u[8];
  uint32_t t[8];
};

// Prepares the key and computes U_1: the first iteration. `block_number` counts from 1.
void pbkdf2_block_start(Pbkdf2Block& block, const uint8_t* password, size_t password_size,
                        const uint8_t* salt, size_t salt_size, uint32_t block_number);

// Runs `count` more iterations.
void pbkdf2_block_iterate(Pbkdf2Block& block, uint32_t count);

// Runs `count` more iterations of each of four blocks at once, one per vector lane.
void pbkdf2_blocks_iterate_x4(Pbkdf2Block (&blocks)[4], uint32_t count);

void pbkdf2_block_output(const Pbkdf2Block& block, uint8_t (&out)[kSha256Size]);

// A whole derivation of `out_size` bytes; `iterations` counts from 1 (0 is taken as 1).
void pbkdf2_hmac_sha256(const uint8_t* password, size_t password_size, const uint8_t* salt, size_t salt_size,
                        uint32_t iterations, uint8_t* out, size_t out_size);

}  // namespace quaivex::pbkdf2
