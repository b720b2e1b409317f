/*
 * Builds what is needed to start the browser as an application window on Windows. That is the
 * candidate executable paths taken from environment folders, the argument list, and one command
 * line quoted so that standard Windows argument parsing gives the same arguments back.
 */
#include "platform/browser_app_window.h"

#include "core/utf8_path.h"

namespace quaivex {

std::vector<std::filesystem::path> edge_locations(const EnvironmentReader& env) {
  std::vector<std::filesystem::path> locations;
  for (const char* base : {"ProgramFiles(x86)", "ProgramFiles", "LOCALAPPDATA"}) {
    const auto folder = env(base);
    // A missing or empty variable is skipped, so the list may hold fewer than three paths, or
    // none.
    if (!folder || folder->empty()) continue;
    locations.push_back(path_from_utf8(*folder) / "Microsoft" / "Edge" / "Application" / "msedge.exe");
  }
  return locations;
}

std::vector<std::string> app_window_arguments(std::string_view url, const std::filesystem::path& profile) {
  return {"--app=" + std::string(url), "--user-data-dir=" + utf8_from_path(profile), "--no-first-run",
          "--no-default-browser-check", "--window-size=1200,800"};
}

std::string windows_command_line(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += argument;
      continue;
    }
    // Backslashes are literal except before a quote, where each must be doubled.
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // Held-back backslashes are written once each before an ordinary character, and doubled plus
      // one before a quote. For a\"b this gives "a\\\"b".
      line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  return line;
}

}  // namespace quaivex
