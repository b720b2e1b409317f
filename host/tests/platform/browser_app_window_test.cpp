/*
 * Checks the pure helpers behind the browser app window. windows_command_line joins arguments into
 * one Windows command line. app_window_arguments builds the flags that open a URL as a lone app
 * window with its own profile folder. edge_locations turns environment lookups into candidate
 * executable paths.
 */
#include "platform/browser_app_window.h"

#include <gtest/gtest.h>

#include <map>

namespace quaivex {
namespace {

TEST(BrowserAppWindow, CommandLineKeepsEveryArgumentWhole) {
  // Expected texts follow the documented parsing of Windows command lines: a quote is escaped by a
  // backslash, backslashes are doubled only before a quote.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"msedge.exe", "--no-first-run"}, "msedge.exe --no-first-run"},
      {{"a", ""}, "a \"\""},
      {{"--user-data-dir=C:\\Users\\Awa Diop\\AppData"}, "\"--user-data-dir=C:\\Users\\Awa Diop\\AppData\""},
      {{"dir\\ with end\\"}, "\"dir\\ with end\\\\\""},
      {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
      {{"a\\\"b"}, "\"a\\\\\\\"b\""},
      {{"x&calc.exe", "y|z"}, "x&calc.exe y|z"},
  };
  // Arguments without spaces or quotes stay bare, & and | included. An empty argument becomes a
  // pair of quotes. A trailing backslash is doubled only because the argument then gets a closing
  // quote, as the fourth case shows.
  for (const auto& [arguments, expected] : cases) EXPECT_EQ(windows_command_line(arguments), expected);
}

TEST(BrowserAppWindow, EdgeOpensTheAppAloneWithAProfileOfItsOwn) {
  EXPECT_EQ(
      app_window_arguments("http://127.0.0.1:47810/", "/data/edge"),
      (std::vector<std::string>{"--app=http://127.0.0.1:47810/", "--user-data-dir=/data/edge",
                                "--no-first-run", "--no-default-browser-check", "--window-size=1200,800"}));
}

TEST(BrowserAppWindow, EdgeIsLookedForInTheProgramFoldersThenTheUsersOwn) {
  const std::map<std::string, std::string> values{
      {"ProgramFiles(x86)", "/pf86"}, {"ProgramFiles", "/pf"}, {"LOCALAPPDATA", ""}};
  // LOCALAPPDATA is present but empty, and the expected list holds only the two program folders,
  // x86 first, so an empty value yields no candidate.
  const auto locations = edge_locations([&values](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  const auto tail = std::filesystem::path("Microsoft") / "Edge" / "Application" / "msedge.exe";
  EXPECT_EQ(locations, (std::vector<std::filesystem::path>{"/pf86" / tail, "/pf" / tail}));
}

}  // namespace
}  // namespace quaivex
