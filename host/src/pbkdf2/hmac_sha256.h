#pragma once

// HMAC-SHA-256 with the key prepared once: a key derivation runs hundreds of thousands of MACs
// under the same key, and each then costs two compressions instead of four.
#include <stddef.h>
#include <stdint.h>

#include "pbkdf2/sha256.h"

namespace quaivex::pbkdf2 {

// The hash states after the key block XOR-ed with the inner and the outer pad.
struct HmacSha256Key {
  uint32_t inner[8];
  uint32_t outer[8];
};

HmacSha256Key hmac_sha256_key(const uint8_t* key, size_t key_size);

class HmacSha256 {
 public:
  explicit HmacSha256(const HmacSha256Key& key);

  void update(const uint8_t* data, size_t size) { inner_.update(data, size); }
  void finish(uint8_t (&mac)[kSha256Size]);

 private:
  Sha256 inner_;
  const HmacSha256Key& key_;
};

void hmac_sha256(const uint8_t* key, size_t key_size, const uint8_t* message, size_t message_size,
                 uint8_t (&mac)[kSha256Size]);

}  // namespace quaivex::pbkdf2
