#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "assets/embedded_store.h"
#include "core/result.h"

namespace quaivex {

struct DesktopWindowOptions {
  std::filesystem::path data_dir;  // persistent web storage (IndexedDB, localStorage)
  std::filesystem::path cache_dir;
  // Answers one bridge message; called on the window's thread.
  std::function<Result<std::string>(std::string_view message)> on_command;
  // Load the app, make one command round trip through the bridge, then quit.
  bool smoke_test = false;
};

// Runs the main window until it is closed. Returns the process exit code; failures to start are
// written to stderr.
int run_desktop_window(const EmbeddedStore& store, const DesktopWindowOptions& options);

}  // namespace quaivex
