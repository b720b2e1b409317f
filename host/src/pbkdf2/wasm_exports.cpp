// The WebAssembly module's interface, for the application's derivation worker. The module has no
// imports and no allocator: the page writes passwords and salts into a fixed input area, prepares up
// to four blocks (lanes), runs their iterations in short calls and reads each lane's output from a
// fixed output area. Offsets are relative to the input area; calls with an out-of-range lane or
// span change nothing and answer 0.
#include "pbkdf2/pbkdf2.h"
#include "pbkdf2/wasm_lanes.h"

namespace quaivex::pbkdf2 {
namespace {

constexpr uint32_t kInputCapacity = 64 * 1024;

uint8_t g_input[kInputCapacity];
uint8_t g_output[kLaneCount][kSha256Size];

bool within_input(uint32_t offset, uint32_t size) {
  return offset <= kInputCapacity && size <= kInputCapacity - offset;
}

}  // namespace

Pbkdf2Block g_lanes[kLaneCount];

}  // namespace quaivex::pbkdf2

using namespace quaivex::pbkdf2;

extern "C" {

__attribute__((export_name("input_area"))) uint8_t* input_area() {
  return g_input;
}

__attribute__((export_name("input_capacity"))) uint32_t input_capacity() {
  return kInputCapacity;
}

__attribute__((export_name("output_area"))) uint8_t* output_area() {
  return &g_output[0][0];
}

__attribute__((export_name("lane_start"))) int lane_start(uint32_t lane, uint32_t password_offset,
                                                          uint32_t password_size, uint32_t salt_offset,
                                                          uint32_t salt_size, uint32_t block_number) {
  if (lane >= kLaneCount || !within_input(password_offset, password_size) ||
      !within_input(salt_offset, salt_size))
    return 0;
  pbkdf2_block_start(g_lanes[lane], g_input + password_offset, password_size, g_input + salt_offset,
                     salt_size, block_number);
  return 1;
}

__attribute__((export_name("lane_iterate"))) int lane_iterate(uint32_t lane, uint32_t count) {
  if (lane >= kLaneCount) return 0;
  pbkdf2_block_iterate(g_lanes[lane], count);
  return 1;
}

__attribute__((export_name("lane_output"))) int lane_output(uint32_t lane) {
  if (lane >= kLaneCount) return 0;
  pbkdf2_block_output(g_lanes[lane], g_output[lane]);
  return 1;
}

}  // extern "C"
