// The four-lane entry point of the WebAssembly module built with SIMD.
#include "pbkdf2/pbkdf2.h"
#include "pbkdf2/wasm_lanes.h"

using namespace quaivex::pbkdf2;

extern "C" __attribute__((export_name("lanes_iterate"))) void lanes_iterate(uint32_t count) {
  pbkdf2_blocks_iterate_x4(g_lanes, count);
}
