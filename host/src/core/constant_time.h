#pragma once

#include <string_view>

namespace quaivex {

// Compares every byte of both texts before deciding, so timing reveals nothing but the lengths.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace quaivex
