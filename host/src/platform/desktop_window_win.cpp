// The desktop window on Windows: the app served on loopback as in headless mode, shown in an
// application window of Microsoft Edge with a profile of its own, else in the default browser.
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include <array>
#include <iostream>

#include "platform/browser_app_window.h"
#include "platform/desktop_window.h"
#include "platform/external_opener.h"
#include "platform/folders.h"
#include "platform/windows_text.h"

namespace quaivex {
namespace {

constexpr wchar_t kTitle[] = L"Quaivex";

void tell(const std::string& message, UINT icon) {
  ::MessageBoxW(nullptr, windows::widen(message).c_str(), kTitle, MB_OK | icon);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Starts Edge and waits for its window to close. False when Edge could not be started.
bool run_in_edge(const std::filesystem::path& edge, const std::string& url,
                 const std::filesystem::path& profile) {
  std::vector<std::string> arguments{"msedge.exe"};
  for (std::string& argument : app_window_arguments(url, profile)) arguments.push_back(std::move(argument));
  std::wstring command_line = windows::widen(windows_command_line(arguments));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(edge.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return false;
  const Handle process_handle(process.hProcess);
  const Handle thread_handle(process.hThread);
  ::WaitForSingleObject(process_handle.get(), INFINITE);
  return true;
}

}  // namespace

int run_desktop_window(const EmbeddedStore&, const DesktopWindowOptions& options) {
  if (options.smoke_test) {
    std::cerr << "smoke-test : la fenêtre de bureau se vérifie sous Linux ; sous Windows, lancer Quaivex."
              << std::endl;
    return 2;
  }
  // Started by a double-click, the console is this process's alone: let it go, so that it neither sits
  // beside the app nor stops the host when the user closes it. Started from a prompt, it stays.
  std::array<DWORD, 2> console_processes{};
  if (::GetConsoleProcessList(console_processes.data(), static_cast<DWORD>(console_processes.size())) == 1) {
    ::FreeConsole();
  }
  // One host per user: a second one would share the browser profile and the sharing state file.
  const Handle single(::CreateMutexW(nullptr, FALSE, L"Local\\Quaivex-KORVEL"));
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    tell("Quaivex est déjà ouvert.", MB_ICONINFORMATION);
    return 0;
  }
  auto served = options.serve_on_loopback();
  if (!served.ok()) {
    tell("Erreur au démarrage de l'application KORVEL : " + served.error(), MB_ICONERROR);
    return 1;
  }
  const std::string& url = served.value();
  for (const auto& edge : edge_locations(process_environment())) {
    std::error_code error;
    if (std::filesystem::is_regular_file(edge, error) && run_in_edge(edge, url, options.data_dir / "edge"))
      return 0;
  }
  if (const std::string failure = open_with_desktop(url); !failure.empty()) {
    tell("Erreur au démarrage de l'application KORVEL : " + failure, MB_ICONERROR);
    return 1;
  }
  tell("Quaivex est ouvert dans votre navigateur, à l'adresse " + url +
           "\n\nGardez ce message ouvert pendant votre travail : OK ferme Quaivex.",
       MB_ICONINFORMATION);
  return 0;
}

}  // namespace quaivex
