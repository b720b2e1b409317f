// The four-lane iterations, in a file of their own: the WebAssembly module without SIMD (for
// browsers that lack it) is built without this file.
#include "pbkdf2/pbkdf2.h"
#include "pbkdf2/sha256_rounds.h"

namespace quaivex::pbkdf2 {

void pbkdf2_blocks_iterate_x4(Pbkdf2Block (&blocks)[4], uint32_t count) {
  using detail::Lanes;
  Lanes inner[8], outer[8], u[8], t[8];
  for (int i = 0; i < 8; ++i) {
    inner[i] =
        Lanes{blocks[0].key.inner[i], blocks[1].key.inner[i], blocks[2].key.inner[i], blocks[3].key.inner[i]};
    outer[i] =
        Lanes{blocks[0].key.outer[i], blocks[1].key.outer[i], blocks[2].key.outer[i], blocks[3].key.outer[i]};
    u[i] = Lanes{blocks[0].u[i], blocks[1].u[i], blocks[2].u[i], blocks[3].u[i]};
    t[i] = Lanes{blocks[0].t[i], blocks[1].t[i], blocks[2].t[i], blocks[3].t[i]};
  }
  detail::hmac_iterations(inner, outer, u, t, count);
  for (int lane = 0; lane < 4; ++lane) {
    for (int i = 0; i < 8; ++i) {
      blocks[lane].u[i] = u[i][lane];
      blocks[lane].t[i] = t[i][lane];
    }
  }
}

}  // namespace quaivex::pbkdf2
