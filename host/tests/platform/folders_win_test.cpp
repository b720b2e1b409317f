// The host's folders on Windows, through the real process environment and the real commands.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <fstream>
#include <map>

#include "commands/command_table.h"
#include "core/utf8_path.h"
#include "platform/folders.h"
#include "platform/windows_text.h"
#include "temp_folder.h"
#include "test_client.h"
#include "wifi/wifi_runtime.h"

namespace quaivex {
namespace {

namespace json = boost::json;

// Map-backed reader: names absent from the map read as unset, present ones return their text even
// when empty.
EnvironmentReader fake_environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// Sets (or, with nullopt, removes) a variable of this process for the length of one test.
class ScopedVariable {
 public:
  // The current value, if any, is saved before the new one is applied, so the destructor can put
  // the process back as it found it.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(windows::widen(name)) {
    if (const wchar_t* old = ::_wgetenv(name_.c_str())) previous_ = old;
    set(value ? std::optional<std::wstring>(windows::widen(*value)) : std::nullopt);
  }
  // When the variable was absent before, previous_ is nullopt and set() passes an empty value,
  // which _wputenv_s treats as removing the variable.
  ~ScopedVariable() { set(previous_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void set(const std::optional<std::wstring>& value) {
    ::_wputenv_s(name_.c_str(), value ? value->c_str() : L"");
  }
  std::wstring name_;
  std::optional<std::wstring> previous_;
};

// On Windows the order is USERPROFILE\Documents, then LOCALAPPDATA itself, then the temporary
// folder. An empty USERPROFILE and a POSIX-style HOME are both ignored.
TEST(WindowsFolders, DocumentsGoToTheProfileThenLocalDataThenTemporaryFolder) {
  // A profile path holding non-ASCII UTF-8 bytes checks that the path survives the round trip
  // through the environment intact.
  const auto profile = path_from_utf8(
      "C:\\Users\\A\xC3\xAF"
      "cha");
  EXPECT_EQ(
      documents_base(fake_environment({{"USERPROFILE", utf8_from_path(profile)}, {"LOCALAPPDATA", "D:\\L"}})),
      profile / "Documents");
  EXPECT_EQ(documents_base(fake_environment({{"LOCALAPPDATA", "D:\\L"}})), std::filesystem::path(L"D:\\L"));
  EXPECT_EQ(documents_base(fake_environment({{"USERPROFILE", ""}})), std::filesystem::temp_directory_path());
  EXPECT_EQ(documents_base(fake_environment({{"HOME", "C:\\h"}})), std::filesystem::temp_directory_path());
}

TEST(WindowsFolders, LocalDataIsLocalAppDataOnly) {
  EXPECT_EQ(data_home(fake_environment({{"LOCALAPPDATA", "D:\\L"}})), std::filesystem::path(L"D:\\L"));
  // Neither HOME nor XDG_DATA_HOME plays any part on Windows.
  EXPECT_FALSE(data_home(fake_environment({{"HOME", "C:\\h"}, {"XDG_DATA_HOME", "C:\\x"}})).has_value());
}

// Runs the real command table on the real process environment with USERPROFILE pointed at a
// temporary folder, so the save lands there rather than in the user's profile.
TEST(WindowsFolders, SaveCommandWritesUnderTheProfileOfTheProcess) {
  testing::TempFolder temporary;
  const auto profile = temporary.path() / L"Ama\u00EF";
  ScopedVariable user_profile("USERPROFILE", utf8_from_path(profile));
  const auto env = process_environment();
  wifi::WifiRuntime wifi(wifi::settings_from_environment(env, data_home(env)));
  CommandTable commands({wifi, documents_base(env), nullptr});

  const json::object args{{"dossierApp", "Quaivex"},
                          {"nomFichier", "Facture été.pdf"},
                          {"contenuBase64", "SGVsbG8="},
                          {"ouvrirApres", false}};
  const auto saved = commands.invoke("enregistrer_fichier_local", args);
  ASSERT_TRUE(saved.ok()) << saved.error();
  // Each of the two accented letters in the requested name comes back as a single underscore in
  // the saved path.
  const auto expected = profile / "Documents" / "Quaivex" / "Facture _t_.pdf";
  EXPECT_EQ(path_from_utf8(saved.value()), expected);
  std::ifstream written(expected, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "Hello");
}

// The server binds and advertises loopback only, and LOCALAPPDATA points at a temporary folder, so
// the state file written on logout can be found and removed.
TEST(WindowsFolders, SharingServerAnswersOnLoopbackAndKeepsItsStateUnderLocalAppData) {
  testing::TempFolder local;
  ScopedVariable local_app_data("LOCALAPPDATA", utf8_from_path(local.path()));
  ScopedVariable bind("QUAIVEX_WIFI_BIND", "127.0.0.1");
  ScopedVariable advertised("QUAIVEX_WIFI_IP", "127.0.0.1");
  const auto env = process_environment();
  wifi::WifiRuntime wifi(wifi::settings_from_environment(env, data_home(env)));
  CommandTable commands({wifi, documents_base(env), nullptr});

  // Port 0 lets the system pick a free port; the reply reports the one chosen.
  const auto started =
      commands.invoke("demarrer_serveur_wifi", json::object{{"port", 0}, {"snapshotJson", "{}"}});
  ASSERT_TRUE(started.ok()) << started.error();
  const auto port = static_cast<std::uint16_t>(json::parse(started.value()).at("port").to_number<int>());

  const auto info = testing::http_get(port, "/api/wifi/info");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->status, 200);
  EXPECT_EQ(json::parse(info->body).at("mode_principal"), true);

  // A logout with a token that was never issued still answers 200, and the state file appears
  // under the default package folder.
  const auto logout = testing::http_post(port, "/api/wifi/logout", "{}", "jeton");
  ASSERT_TRUE(logout.has_value());
  EXPECT_EQ(logout->status, 200);
  const auto state_file = local.path() / "KORVEL" / "com.korvel.app" / "wifi_state.json";
  EXPECT_TRUE(std::filesystem::is_regular_file(state_file));
  // Stops the server before the temporary folder and scoped variables are undone.
  commands.invoke("arreter_serveur_wifi", json::object{});
}

}  // namespace
}  // namespace quaivex
