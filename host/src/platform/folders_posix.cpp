/*
 * Chooses Linux folders from environment variables read through an injected reader. documents_base
 * tries an explicit override, then the documents entry of the XDG user-dirs file under the config
 * home, then HOME/Documents, then data_home, then the temporary folder. Empty variables count as
 * unset throughout.
 */
#include <cstdlib>
#include <fstream>

#include "platform/folders.h"

namespace quaivex {
namespace {

// An empty value is treated like an unset one, so the next rule is tried.
std::optional<std::string> non_empty(const EnvironmentReader& env, const char* name) {
  auto value = env(name);
  if (value && !value->empty()) return value;
  return std::nullopt;
}

// The documents folder the desktop configured in user-dirs.dirs, with $HOME expanded.
std::optional<std::filesystem::path> configured_documents_dir(const EnvironmentReader& env,
                                                              const std::string& home) {
  const auto config_home = non_empty(env, "XDG_CONFIG_HOME");
  const std::filesystem::path file =
      (config_home ? std::filesystem::path(*config_home) : std::filesystem::path(home) / ".config") /
      "user-dirs.dirs";
  // A missing or unreadable file makes the first getline fail, giving nullopt.
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // Only lines of the form XDG_DOCUMENTS_DIR="..." count; starts_with rules out an empty line
    // before back() is read. The first line that passes every check wins.
    if (!line.starts_with(key) || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Example: with home /home/u, "$HOME/Docs" becomes /home/u/Docs; 5 is the length of "$HOME".
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    // A documents folder equal to the home folder itself means "not configured".
    if (!value.empty() && value.front() == '/' &&
        std::filesystem::path(value) != std::filesystem::path(home)) {
      return std::filesystem::path(value);
    }
  }
  return std::nullopt;
}

}  // namespace

EnvironmentReader process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::filesystem::path documents_base(const EnvironmentReader& env) {
  if (auto overridden = non_empty(env, "QUAIVEX_DOCUMENTS_DIR")) return *overridden;
  if (auto home = non_empty(env, "HOME")) {
    if (auto configured = configured_documents_dir(env, *home)) return *configured;
    return std::filesystem::path(*home) / "Documents";
  }
  if (auto data = data_home(env)) return *data;
  std::error_code error;
  auto temp = std::filesystem::temp_directory_path(error);
  // When the temporary folder cannot be determined, /tmp is returned.
  return error ? std::filesystem::path("/tmp") : temp;
}

std::optional<std::filesystem::path> data_home(const EnvironmentReader& env) {
  if (auto xdg = non_empty(env, "XDG_DATA_HOME")) return std::filesystem::path(*xdg);
  // XDG's default data home, used when XDG_DATA_HOME is unset or empty.
  if (auto home = non_empty(env, "HOME")) return std::filesystem::path(*home) / ".local" / "share";
  return std::nullopt;
}

}  // namespace quaivex
