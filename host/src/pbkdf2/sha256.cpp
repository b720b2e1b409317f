/*
 * Hashes a byte stream with SHA-256, using a 64-byte buffer. Each full buffer is read as sixteen
 * big-endian words and compressed into the eight-word state. finish pads the data, appends the bit
 * length and writes the state out big-endian. A hash can start from a given state and byte count,
 * which lets HMAC continue from a key block compressed earlier.
 */
#include "pbkdf2/sha256.h"

#include "pbkdf2/sha256_rounds.h"

namespace quaivex::pbkdf2 {

uint32_t load_be32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

void store_be32(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word >> 24);
  bytes[1] = static_cast<uint8_t>(word >> 16);
  bytes[2] = static_cast<uint8_t>(word >> 8);
  bytes[3] = static_cast<uint8_t>(word);
}

void sha256_compress(uint32_t (&state)[8], uint32_t (&words)[16]) {
  detail::compress(state, words);
}

Sha256::Sha256() : Sha256(detail::kInitialState, 0) {}

Sha256::Sha256(const uint32_t (&state)[8], uint64_t bytes_done) : buffer_{}, total_(bytes_done) {
  for (int i = 0; i < 8; ++i) state_[i] = state[i];
}

void Sha256::compress_buffer() {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = load_be32(buffer_ + 4 * i);
  sha256_compress(state_, words);
  buffered_ = 0;
}

void Sha256::update(const uint8_t* data, size_t size) {
  // The total includes any starting byte count, since padding must count every byte hashed into
  // the state.
  total_ += size;
  for (size_t i = 0; i < size; ++i) {
    buffer_[buffered_++] = data[i];
    if (buffered_ == kSha256BlockSize) compress_buffer();
  }
}

void Sha256::finish(uint8_t (&digest)[kSha256Size]) {
  // Padding: a 1 bit, zeros up to 8 bytes before a block end, then the length in bits.
  const uint64_t bit_length = total_ * 8;
  buffer_[buffered_++] = 0x80;
  // Example: with 60 bytes buffered, the 0x80 makes 61, leaving no room for the 8-byte length. The
  // block is zero-filled and compressed, and the length goes into a fresh block.
  if (buffered_ > kSha256BlockSize - 8) {
    while (buffered_ < kSha256BlockSize) buffer_[buffered_++] = 0;
    compress_buffer();
  }
  while (buffered_ < kSha256BlockSize - 8) buffer_[buffered_++] = 0;
  // The 64-bit bit length fills the last 8 bytes as a high word and a low word.
  store_be32(static_cast<uint32_t>(bit_length >> 32), buffer_ + 56);
  store_be32(static_cast<uint32_t>(bit_length), buffer_ + 60);
  compress_buffer();
  for (int i = 0; i < 8; ++i) store_be32(state_[i], digest + 4 * i);
}

void sha256(const uint8_t* data, size_t size, uint8_t (&digest)[kSha256Size]) {
  Sha256 hash;
  hash.update(data, size);
  hash.finish(digest);
}

}  // namespace quaivex::pbkdf2
