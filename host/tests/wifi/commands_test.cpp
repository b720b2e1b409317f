/*
 * Drives the wifi sharing commands by name through a CommandTable built over a real WifiRuntime
 * and checks the JSON text each one returns. Each test gets a fresh TempFolder as data home and a
 * clock fixed at kStartMs, so revisions and status texts come out the same on every run.
 */
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "fixture.h"

namespace quaivex::wifi::testing {
namespace {

// The six sharing commands as the application calls them, arguments checked by the command table.
class SharingCommands : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so settings() can already read home_ here. The
  // third table argument is a callable that maps any string to an empty string.
  SharingCommands()
      : runtime_(settings()), table_({runtime_, home_.path(), [](const std::string&) { return ""; }}) {}

  WifiSettings settings() {
    WifiSettings settings;
    settings.data_home = home_.path();
    settings.bind_address = "127.0.0.1";
    settings.advertised_ip = "127.0.0.1";
    settings.clock = [] { return kStartMs; };
    return settings;
  }
  CommandResult run(std::string_view name, const json::object& args = {}) {
    return table_.invoke(name, args);
  }

  // Declared before runtime_ and table_ because both are built from its path in the constructor.
  TempFolder home_;
  WifiRuntime runtime_;
  CommandTable table_;
};

// Stopping a server that was never started still succeeds, and it leaves the status text unchanged
// byte for byte.
TEST_F(SharingCommands, StatusBeforeAnyStartIsTheInitialState) {
  const auto status = run("etat_serveur_wifi");
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.value(),
            R"({"actif":false,"ip":"127.0.0.1","port":47820,"url_base":"","sessions":[],"revision":1})");
  EXPECT_TRUE(run("arreter_serveur_wifi").ok());
  EXPECT_EQ(run("etat_serveur_wifi").value(), status.value());
}

// The revision starts at 1 and rises by one per successful start or push: 2 after the start, 3
// after the first push. The refused push below leaves it at 3.
TEST_F(SharingCommands, StartPushPullAndRevokeThroughTheCommandTable) {
  const auto started =
      run("demarrer_serveur_wifi",
          {{"port", free_port()}, {"snapshotJson", json::serialize(sample_snapshot(kStartMs))}});
  ASSERT_TRUE(started.ok()) << started.error();
  const json::object status = json::parse(started.value()).as_object();
  EXPECT_EQ(status.at("actif"), true);
  EXPECT_EQ(status.at("revision"), 2);

  const auto pushed = run("maj_snapshot_wifi", {{"snapshotJson", "{}"}});
  ASSERT_TRUE(pushed.ok());
  EXPECT_EQ(pushed.value(), R"({"ok":true,"revision":3})");

  const auto refused = run("maj_snapshot_wifi", {{"snapshotJson", "{oops"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("Snapshot JSON invalide : ")) << refused.error();
  EXPECT_EQ(json::parse(run("etat_serveur_wifi").value()).at("revision"), 3);

  const auto pulled = run("tirer_mutations_wifi");
  ASSERT_TRUE(pulled.ok());
  EXPECT_EQ(pulled.value(),
            R"({"mutations":[],"comptes_maj":null,"invitations_maj":null,"sessions":[],"revision":3})");
  // Revoking a token that matches no session is still reported as a success.
  EXPECT_TRUE(run("revoquer_session_wifi", {{"token", "unknown"}}).ok());
  EXPECT_TRUE(run("arreter_serveur_wifi").ok());
  EXPECT_EQ(json::parse(run("etat_serveur_wifi").value()).at("url_base"), "");
}

// Port 70000 is above the 16-bit range and "47820" has the wrong type. A missing snapshotJson and
// a numeric token are refused too, and runtime_ is never started.
TEST_F(SharingCommands, RefuseArgumentsOfTheWrongTypeBeforeRunning) {
  EXPECT_FALSE(run("demarrer_serveur_wifi", {{"port", 70000}, {"snapshotJson", "{}"}}).ok());
  EXPECT_FALSE(run("demarrer_serveur_wifi", {{"port", "47820"}, {"snapshotJson", "{}"}}).ok());
  EXPECT_FALSE(run("maj_snapshot_wifi", {}).ok());
  EXPECT_FALSE(run("revoquer_session_wifi", {{"token", 5}}).ok());
  EXPECT_FALSE(runtime_.running());
}

}  // namespace
}  // namespace quaivex::wifi::testing
