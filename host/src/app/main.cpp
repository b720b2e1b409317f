/*
 * Parses the command line, builds the Wi-Fi runtime and the command table over it, then either
 * serves headless or opens the desktop window. The window can ask for a loopback server on a fixed
 * port, and that server is kept alive until main returns. Bad options exit with code 2, and an
 * exception during startup exits with code 1.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/loopback_app.h"
#include "app/options.h"
#include "assets/embedded_store.h"
#include "commands/command_table.h"
#include "core/utf8_path.h"
#include "platform/desktop_window.h"
#include "platform/external_opener.h"
#include "platform/folders.h"
#include "wifi/wifi_runtime.h"

namespace {

std::filesystem::path web_data_dir(const quaivex::EnvironmentReader& env) {
  // A non-empty QUAIVEX_DATA_DIR wins. Otherwise the folder sits under the data home, or under the
  // temporary directory when no data home is known.
  if (auto dir = env("QUAIVEX_DATA_DIR"); dir && !dir->empty()) return quaivex::path_from_utf8(*dir);
  auto home = quaivex::data_home(env);
  return (home ? *home : std::filesystem::temp_directory_path()) / "KORVEL" / "com.korvel.quaivex";
}

// The loopback port of a window that is a browser's application window. It never changes, because the
// browser keeps the app's data per origin, port included.
constexpr std::uint16_t kWindowPort = 47810;

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = quaivex::parse_host_options(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << error << "\nUsage : quaivex [--headless --port N | --smoke-test]" << std::endl;
    return 2;
  }

  try {
    const auto env = quaivex::process_environment();
    quaivex::wifi::WifiRuntime wifi(quaivex::wifi::settings_from_environment(env, quaivex::data_home(env)));
    const quaivex::EmbeddedStore& store = quaivex::EmbeddedStore::bundled();
    quaivex::CommandTable commands({wifi, quaivex::documents_base(env), quaivex::open_with_desktop});

    // Headless mode returns here, so the window's data folders are never computed for it.
    if (options->mode == quaivex::RunMode::Headless)
      return quaivex::run_headless(store, commands, options->port);

    const auto data_dir = web_data_dir(env);
    quaivex::DesktopWindowOptions window;
    window.data_dir = data_dir / "webview";
    window.cache_dir = data_dir / "cache";
    window.smoke_test = options->mode == quaivex::RunMode::SmokeTest;
    window.on_command = [&commands](std::string_view message) { return commands.invoke_message(message); };
    std::unique_ptr<quaivex::LoopbackApp> loopback;
    // The started app is stored in loopback, which is declared outside the lambda, so its server
    // outlives the call and runs until run_desktop_window returns.
    window.serve_on_loopback = [&]() -> quaivex::Result<std::string> {
      auto started = quaivex::LoopbackApp::start(store, commands, kWindowPort);
      if (!started.ok()) return quaivex::Result<std::string>::failure(started.error());
      loopback = std::move(started).value();
      return quaivex::Result<std::string>::success(loopback->url());
    };
    return quaivex::run_desktop_window(store, window);
  } catch (const std::exception& failure) {
    std::cerr << "Erreur au démarrage de l'application KORVEL : " << failure.what() << std::endl;
    return 1;
  }
}
