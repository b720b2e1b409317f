#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quaivex {

// Reads one environment variable as UTF-8; unset gives nullopt. Injected so folder rules are testable.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

EnvironmentReader process_environment();

// Where saved documents go. Windows: USERPROFILE\Documents, else LOCALAPPDATA, else the temporary
// folder. Linux: QUAIVEX_DOCUMENTS_DIR, else the user's documents folder (XDG), else the per-user data
// folder, else the temporary folder.
std::filesystem::path documents_base(const EnvironmentReader& env);

// The per-user application data folder (LOCALAPPDATA on Windows, the XDG data home on Linux), or
// nullopt when the system defines none.
std::optional<std::filesystem::path> data_home(const EnvironmentReader& env);

}  // namespace quaivex
