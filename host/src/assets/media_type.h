#pragma once

#include <string_view>

namespace quaivex {

// Media type of a file from its lower-cased extension; anything unknown is plain bytes.
std::string_view media_type_for_path(std::string_view path);

}  // namespace quaivex
