#pragma once

// SHA-256 for the key derivation. Freestanding (no C or C++ library) so that the same code runs
// natively and as WebAssembly in a collaborator's browser.
#include <stddef.h>
#include <stdint.h>

namespace quaivex::pbkdf2 {

inline constexpr size_t kSha256Size = 32;
inline constexpr size_t kSha256BlockSize = 64;

class Sha256 {
 public:
  Sha256();
  // Continues a hash whose first `bytes_done` bytes (a whole number of blocks) left `state`.
  Sha256(const uint32_t (&state)[8], uint64_t bytes_done);

  void update(const uint8_t* data, size_t size);
  void finish(uint8_t (&digest)[kSha256Size]);

 private:
  void compress_buffer();

  uint32_t state_[8];
  uint8_t buffer_[kSha256BlockSize];
  size_t buffered_ = 0;
  uint64_t total_ = 0;
};

void sha256(const uint8_t* data, size_t size, uint8_t (&digest)[kSha256Size]);

// Adds one compression of 16 message words into `state`; `words` is overwritten.
void sha256_compress(uint32_t (&state)[8], uint32_t (&words)[16]);

// Big-endian words to and from bytes, as SHA-256 reads and writes them.
uint32_t load_be32(const uint8_t* bytes);
void store_be32(uint32_t word, uint8_t* bytes);

}  // namespace quaivex::pbkdf2
