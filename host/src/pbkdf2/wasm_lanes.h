#pragma once

// The lanes shared by the WebAssembly module's scalar and four-lane entry points.
#include <stdint.h>

#include "pbkdf2/pbkdf2.h"

namespace quaivex::pbkdf2 {

inline constexpr uint32_t kLaneCount = 4;

extern Pbkdf2Block g_lanes[kLaneCount];

}  // namespace quaivex::pbkdf2
