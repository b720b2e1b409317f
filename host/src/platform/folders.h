#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quaivex {

// Reads one environment variable; unset gives nullopt. Injected so folder rules are testable.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

EnvironmentReader process_environment();

// Where saved documents go: QUAIVEX_DOCUMENTS_DIR, else the user's documents folder (XDG), else the
// per-user data folder, else the system's temporary folder.
std::filesystem::path documents_base(const EnvironmentReader& env);

// The per-user application data folder (XDG data home), or nullopt when the user has no home at all.
std::optional<std::filesystem::path> data_home(const EnvironmentReader& env);

}  // namespace quaivex
