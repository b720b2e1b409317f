#pragma once

#include <string>

namespace quaivex {

// Hands a file path or link to the desktop's default program (xdg-open), started with an argument
// vector and never through a shell, so no character of the target can run a command. Does not wait.
// Returns an empty text when started, otherwise the system's description of the failure.
std::string open_with_desktop(const std::string& target);

}  // namespace quaivex
