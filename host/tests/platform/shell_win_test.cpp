// What the host hands to Windows' shell and to Edge, checked against Windows' own parsing.
#include <gtest/gtest.h>
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include "core/utf8_path.h"
#include "platform/browser_app_window.h"
#include "platform/external_opener.h"
#include "platform/windows_text.h"
#include "temp_folder.h"

namespace quaivex {
namespace {

std::vector<std::string> split_by_windows(const std::string& command_line) {
  int count = 0;
  wchar_t** parts = ::CommandLineToArgvW(windows::widen(command_line).c_str(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(windows::narrow(parts[i]));
  ::LocalFree(parts);
  return arguments;
}

TEST(WindowsShell, EdgesCommandLineSplitsBackIntoTheSameArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"msedge.exe", "--app=http://127.0.0.1:47810/",
       "--user-data-dir=C:\\Users\\Awa Diop\\AppData\\Local\\e"},
      {"msedge.exe", "", "say \"hi\"", "dir\\ with end\\", "a\\\"b", "x&calc.exe", "tab\there"},
      {"msedge.exe",
       "--user-data-dir=C:\\Users\\A\xC3\xAF"
       "cha\\AppData"},
  };
  for (const auto& arguments : cases) {
    EXPECT_EQ(split_by_windows(windows_command_line(arguments)), arguments)
        << windows_command_line(arguments);
  }
}

TEST(WindowsShell, AnAmpersandInWhatIsOpenedNeverRunsACommand) {
  testing::TempFolder folder;
  const auto marker = folder.path() / "commande-executee.txt";
  // Through "cmd /C start", everything after the "&" would run and write the marker.
  const std::string target =
      utf8_from_path(folder.path() / "absent.pdf") + " & echo x > \"" + utf8_from_path(marker) + "\"";
  const std::string failure = open_with_desktop(target);
  EXPECT_FALSE(failure.empty()) << "a file that does not exist cannot be opened";
  ::Sleep(500);  // a command interpreter, had one been started, would have written by now
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace quaivex
