#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quaivex {

// Standard-alphabet Base64, tolerant of what file hand-offs produce: white space anywhere, missing
// padding, and anything after the first "=".
Result<std::string> decode_base64_tolerant(std::string_view text);

}  // namespace quaivex
