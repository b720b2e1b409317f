#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"

namespace quaivex {

// Where Microsoft Edge is installed on Windows 10/11, most likely first.
std::vector<std::filesystem::path> edge_locations(const EnvironmentReader& env);

// Edge as an application window of the app: no address bar or tabs, a profile folder of its own (so
// the app's data stays with Quaivex and apart from the user's browsing), no first-run pages.
std::vector<std::string> app_window_arguments(std::string_view url, const std::filesystem::path& profile);

// One Windows command line from separate arguments, quoted so that the program's standard argument
// parsing gives back exactly those arguments (no argument can spill into the next).
std::string windows_command_line(const std::vector<std::string>& arguments);

}  // namespace quaivex
