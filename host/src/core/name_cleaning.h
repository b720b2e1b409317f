#pragma once

#include <string>
#include <string_view>

namespace quaivex {

// Turns any text into a safe single folder or file name: only ASCII letters, digits, space, "_", "-", "."
// survive, and no result can climb out of its folder (".." anywhere gives the fallback).
std::string clean_name(std::string_view text, std::string_view fallback);

}  // namespace quaivex
