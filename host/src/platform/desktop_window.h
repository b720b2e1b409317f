#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "assets/embedded_store.h"
#include "core/result.h"

namespace quaivex {

struct DesktopWindowOptions {
  std::filesystem::path data_dir;  // persistent web storage (IndexedDB, localStorage), the browser profile
  std::filesystem::path cache_dir;
  // Answers one bridge message; called on the window's thread (WebKitGTK).
  std::function<Result<std::string>(std::string_view message)> on_command;
  // Serves the app on a loopback port exactly as headless mode does (same bridge, secret and Host
  // checks) and returns its address; used where the window is a browser's application window (Windows).
  std::function<Result<std::string>()> serve_on_loopback;
  // Load the app, make one command round trip through the bridge, then quit.
  bool smoke_test = false;
};

// Runs the main window until it is closed. Returns the process exit code; failures to start are
// written to stderr.
int run_desktop_window(const EmbeddedStore& store, const DesktopWindowOptions& options);

}  // namespace quaivex
