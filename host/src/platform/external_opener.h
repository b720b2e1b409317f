#pragma once

#include <string>

namespace quaivex {

// Hands a file path or link (UTF-8) to the desktop's default program, as one argument and never
// through a command interpreter, so no character of the target (an "&" in a link) can run a command.
// Linux starts xdg-open with an argument vector; Windows asks the shell with ShellExecuteW. Does not
// wait for the program. Returns an empty text when started, otherwise the system's description.
std::string open_with_desktop(const std::string& target);

}  // namespace quaivex
