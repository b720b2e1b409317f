/*
 * Chooses Windows folders from environment variables, read as UTF-16 through _wgetenv and handed
 * on as UTF-8 text, then turned into paths by path_from_utf8; empty variables count as unset.
 */
#include <cstdlib>

#include "core/utf8_path.h"
#include "platform/folders.h"
#include "platform/windows_text.h"

namespace quaivex {
namespace {

std::optional<std::filesystem::path> folder_from(const EnvironmentReader& env, const char* name) {
  auto value = env(name);
  // An empty variable is treated like an unset one, so the caller's next rule is tried.
  if (!value || value->empty()) return std::nullopt;
  return path_from_utf8(*value);
}

}  // namespace

EnvironmentReader process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const wchar_t* value = ::_wgetenv(windows::widen(name).c_str());
    if (value == nullptr) return std::nullopt;
    return windows::narrow(value);
  };
}

std::filesystem::path documents_base(const EnvironmentReader& env) {
  if (auto profile = folder_from(env, "USERPROFILE")) return *profile / "Documents";
  if (auto local = folder_from(env, "LOCALAPPDATA")) return *local;
  std::error_code error;
  return std::filesystem::temp_directory_path(error);
}

std::optional<std::filesystem::path> data_home(const EnvironmentReader& env) {
  return folder_from(env, "LOCALAPPDATA");
}

}  // namespace quaivex
