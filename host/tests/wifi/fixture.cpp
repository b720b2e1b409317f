/*
 * Provides the shared fixture for the sharing-server tests: a sample owner snapshot, a free
 * loopback port and SharingServerTest. SharingServerTest starts a WifiRuntime in a temporary
 * folder, with a clock read from now_, and talks to it over HTTP. get, post, sign_in and upsert
 * all pass through to_json_answer, which records a test failure when no answer arrives and expects
 * every answer to be JSON. restart builds a new runtime over the same folder and port, so tests
 * can check what the state file restores.
 */
#include "fixture.h"

#include <cstdlib>

#include "platform/socket.h"

namespace quaivex::wifi::testing {

json::object sample_snapshot(std::int64_t created_ms) {
  // Each salt is a fixed prefix followed by the account id, so no two accounts share a salt.
  const auto account = [](std::string id, std::string identifiant, std::string role, std::string pin,
                          std::string password, bool actif, bool premier_acces) {
    return json::object{{"id", id},
                        {"identifiant", identifiant},
                        {"nom_complet", "Nom de " + identifiant},
                        {"role", role},
                        {"sel_hex", "5e15" + id},
                        {"pin_hash_hex", pin},
                        {"mot_de_passe_hash_hex", password},
                        {"actif", actif},
                        {"premier_acces", premier_acces}};
  };
  // Invitations are active and expire 15 minutes after created_ms.
  const auto invitation = [created_ms](std::string code, std::string id, std::string identifiant) {
    return json::object{{"code", code},
                        {"collaborateur_id", id},
                        {"identifiant", identifiant},
                        {"expire_le_ms", created_ms + 15 * kMinuteMs},
                        {"statut", "active"}};
  };
  // ancien is inactive and nouveau is marked for first access; d1 starts at version 4 with a fixed
  // cree_le.
  return json::object{
      {"app_nom", "Quaivex"},
      {"app_version", "1.0.1"},
      {"identifiant_paquet", "com.korvel.quaivex"},
      {"structure", {{"nomOrganisme", "Transit du Port"}}},
      {"comptes",
       {account("c0", "proprio", "proprietaire", std::string(64, '0'), "", true, false),
        account("c1", "awa", "gestionnaire", kAwaPin, kAwaPassword, true, false),
        account("c2", "omar", "operateur", kOmarPin, "", true, false),
        account("c3", "lea", "lecteur", kLeaPin, "", true, false),
        account("c4", "nouveau", "operateur", kNouveauPin, kNouveauPassword, true, true),
        account("c5", "ancien", "operateur", std::string(64, '9'), "", false, false)}},
      {"invitations", {invitation("123456", "c1", "awa"), invitation("654321", "c5", "ancien")}},
      {"tables",
       {{"dossiers_transit",
         {{{"id", "d1"},
           {"reference", "BL-1"},
           {"version_enregistrement", 4},
           {"cree_le", "2025-12-01T08:00:00.000Z"}}}},
        {"factures_transit", json::array()}}},
      {"tombstones", json::array()},
  };
}

// Binding to port 0 lets the system choose a free port, which is read back. Returns 0 when the
// endpoint cannot be read.
std::uint16_t free_port() {
  net::Socket socket = net::Socket::tcp();
  socket.bind({net::kLoopbackAddress, 0});
  const auto bound = socket.local_endpoint();
  return bound ? bound->port : 0;
}

// Empty when the body has no erreur key or its value is not a string.
std::string JsonAnswer::erreur() const {
  const auto* value = body.if_contains("erreur");
  return value != nullptr && value->is_string() ? std::string(value->get_string()) : std::string();
}

WifiSettings SharingServerTest::settings() {
  WifiSettings settings;
  settings.data_home = home_.path();
  settings.bind_address = "127.0.0.1";
  settings.advertised_ip = "127.0.0.1";
  // The clock captures this and reads now_ on each call, so advance() moves the server's time.
  // now_ is atomic, so reads from other threads see those updates.
  settings.clock = [this] { return now_.load(); };
  settings.development_folder = std::nullopt;
  return settings;
}

// SetUp dates invitations from now_, whereas restart uses kStartMs. The port that start reports is
// kept for all client calls.
void SharingServerTest::SetUp() {
  runtime_ = std::make_unique<WifiRuntime>(settings());
  const auto started = runtime_->start(free_port(), json::serialize(sample_snapshot(now_)));
  ASSERT_TRUE(started.ok()) << started.error();
  port_ = static_cast<std::uint16_t>(json::parse(started.value()).at("port").to_number<int>());
}

void SharingServerTest::restart() {
  // Resetting before constructing means two runtimes never exist over the same folder and port at
  // once.
  runtime_.reset();
  runtime_ = std::make_unique<WifiRuntime>(settings());
  const auto started = runtime_->start(port_, json::serialize(sample_snapshot(kStartMs)));
  ASSERT_TRUE(started.ok()) << started.error();
  port_ = static_cast<std::uint16_t>(json::parse(started.value()).at("port").to_number<int>());
}

namespace {

// ADD_FAILURE lets the test go on with status 0 and an empty body. as_object throws if the body
// parses to something other than an object.
JsonAnswer to_json_answer(const std::optional<quaivex::testing::Answer>& answer) {
  JsonAnswer result;
  if (!answer) {
    ADD_FAILURE() << "no answer";
    return result;
  }
  result.status = answer->status;
  EXPECT_EQ(answer->headers.at("Content-Type"), "application/json; charset=utf-8");
  const json::value parsed = json::parse(answer->body);
  result.body = parsed.as_object();
  return result;
}

}  // namespace

JsonAnswer SharingServerTest::get(const std::string& target, const std::string& token) {
  return to_json_answer(quaivex::testing::http_get(port_, target, token));
}

JsonAnswer SharingServerTest::post(const std::string& target, const json::object& body,
                                   const std::string& token) {
  return to_json_answer(quaivex::testing::http_post(port_, target, json::serialize(body), token));
}

// Returns the token, or an empty string when sign-in fails, after recording a failure for any
// status other than 200.
std::string SharingServerTest::sign_in(const std::string& identifiant, const std::string& pin,
                                       const std::string& password) {
  const JsonAnswer answer = post("/api/wifi/login", {{"identifiant", identifiant},
                                                     {"pin_hash_hex", pin},
                                                     {"mot_de_passe_hash_hex", password},
                                                     {"device_label", "Téléphone de test"}});
  EXPECT_EQ(answer.status, 200) << answer.erreur();
  const auto* token = answer.body.if_contains("token");
  return token != nullptr && token->is_string() ? std::string(token->get_string()) : std::string();
}

// Always targets dossiers_transit. base_version and force are added only when given, so otherwise
// the server sees them as absent.
JsonAnswer SharingServerTest::upsert(const std::string& token, const json::object& record,
                                     const std::string& op_uuid, std::optional<std::int64_t> base_version,
                                     bool force) {
  json::object mutation{
      {"op_uuid", op_uuid}, {"type", "upsert"}, {"table", "dossiers_transit"}, {"record", record}};
  if (base_version) mutation["base_version"] = *base_version;
  if (force) mutation["force"] = true;
  return post("/api/wifi/mutate", mutation, token);
}

// Calls the runtime directly, as the owner application does, not over HTTP.
json::object SharingServerTest::pull() {
  return json::parse(runtime_->pull()).as_object();
}

// Where the runtime's state file is expected under home_. Tests parse it or check for a leftover
// .tmp beside it.
std::filesystem::path SharingServerTest::state_file() const {
  return home_.path() / "KORVEL" / "com.korvel.quaivex" / "wifi_state.json";
}

}  // namespace quaivex::wifi::testing
