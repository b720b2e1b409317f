// The sharing server against a hostile device on the office network, over real sockets.
#include <fstream>
#include <thread>

#include "fixture.h"
#include "http/parser.h"
#include "wifi/sessions.h"

namespace quaivex::wifi::testing {
namespace {

using quaivex::testing::FileSizeLimit;
using quaivex::testing::parse_answer;
using quaivex::testing::peak_resident_bytes;
using quaivex::testing::RawClient;
using quaivex::testing::reset_peak_resident_bytes;

// Sends one raw request, closes the sending side and returns only the reply's status line.
std::string raw_status_line(std::uint16_t port, const std::string& request) {
  RawClient client(port);
  client.send(request);
  client.finish_sending();
  const std::string raw = client.read_all();
  return raw.substr(0, raw.find("\r\n"));
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Hardening : public SharingServerTest {
 protected:
  // The op_uuid is derived from the table name so each table gets a distinct operation.
  int upsert_into_table(const std::string& token, const std::string& table) {
    return post(
               "/api/wifi/mutate",
               {{"op_uuid", "ok-" + table}, {"type", "upsert"}, {"table", table}, {"record", {{"id", "r1"}}}},
               token)
        .status;
  }
};

TEST_F(Hardening, UnauthenticatedBodiesAreNeitherKeptNorParsed) {
  // Each body is kMaxBodyBytes of open brackets: deeply nested if parsed, and large if buffered.
  const std::string body(http::kMaxBodyBytes, '[');
  // Requests cycle through these four heads, 50 each. Three heads end in 401 and one in 413, which
  // gives the 150 and 50 counted below.
  const std::vector<std::string> heads = {
      "POST /api/wifi/mutate HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n",
      "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer nope\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\n\r\n",
      "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n",
      "GET /api/wifi/snapshot HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n",
  };
  reset_peak_resident_bytes();
  const std::size_t before = peak_resident_bytes();
  std::vector<int> statuses;
  std::mutex statuses_mutex;
  // Eight waves of 25 concurrent senders, 200 requests in all. Where peak memory can be measured,
  // its growth must stay under 300 MB.
  for (int wave = 0; wave < 8; ++wave) {
    std::vector<std::thread> senders;
    for (int i = 0; i < 25; ++i) {
      senders.emplace_back([&, request = wave * 25 + i] {
        RawClient client(port_);
        client.send(heads[static_cast<std::size_t>(request) % heads.size()]);
        client.send(body);
        const auto answer = parse_answer(client.read_all());
        std::lock_guard lock(statuses_mutex);
        statuses.push_back(answer ? answer->status : 0);
      });
    }
    for (std::thread& sender : senders) sender.join();
  }
  const std::size_t growth = peak_resident_bytes() - before;
  if (quaivex::testing::measures_peak_memory()) {
    EXPECT_LT(growth, 300u * 1024 * 1024) << growth / (1024 * 1024) << " MB";
  }
  ASSERT_EQ(statuses.size(), 200u);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 150);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 413), 50);
  // The server still answers normally afterwards.
  EXPECT_EQ(get("/api/wifi/info").status, 200);
}

TEST_F(Hardening, AMutationThatCannotBeWrittenDownIsRefusedAndChangesNothing) {
  // While full is in scope the state file cannot be written, so the mutation is refused with 503.
  if (!FileSizeLimit::available()) GTEST_SKIP() << "no way to fill the disk for this process here";
  const std::string token = sign_in("omar", kOmarPin);
  const auto revision = runtime_->status().at("revision");
  {
    const FileSizeLimit full(64);
    const JsonAnswer refused = upsert(token, {{"id", "n1"}, {"reference", "BL-9"}}, "op-full");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.erreur(),
              "Modification non enregistrée : l'appareil maître ne peut pas écrire ses données (disque "
              "plein ?). Réessayez plus tard.");
  }
  // Once the limit is lifted, the revision has not changed, no record was added and no .tmp is
  // left. The same op_uuid is then applied as new, not treated as already seen.
  EXPECT_EQ(runtime_->status().at("revision"), revision);
  EXPECT_EQ(get("/api/wifi/snapshot", token).body.at("tables").at("dossiers_transit").as_array().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(state_file().string() + ".tmp"));
  const JsonAnswer retried = upsert(token, {{"id", "n1"}, {"reference", "BL-9"}}, "op-full");
  EXPECT_EQ(retried.status, 200);
  EXPECT_FALSE(retried.body.contains("idempotent"));
  EXPECT_EQ(pull().at("mutations").as_array().size(), 1u);
}

TEST_F(Hardening, CollaboratorsChangeOnlyTheFiveModuleTables) {
  const std::string token = sign_in("awa", kAwaPin, kAwaPassword);
  // Other top-level keys, path and prototype names, wrong case and a trailing space are each
  // refused for both upsert and delete, and nothing is queued.
  for (const std::string table : {"comptes", "journal", "meta", "parametres", "formation", "__proto__",
                                  "../../x", "Dossiers_transit", "dossiers_transit "}) {
    const JsonAnswer upserted = post(
        "/api/wifi/mutate",
        {{"op_uuid", "u-" + table}, {"type", "upsert"}, {"table", table}, {"record", {{"id", "c0"}}}}, token);
    EXPECT_EQ(upserted.status, 400) << table;
    EXPECT_EQ(upserted.erreur(),
              "Table inconnue : seules les fiches des cinq modules peuvent être modifiées.");
    const JsonAnswer deleted =
        post("/api/wifi/mutate",
             {{"op_uuid", "d-" + table}, {"type", "delete"}, {"table", table}, {"id", "c0"}}, token);
    EXPECT_EQ(deleted.status, 400) << table;
  }
  EXPECT_TRUE(pull().at("mutations").as_array().empty());
  // The five module tables do accept awa's upserts.
  for (const std::string table :
       {"dossiers_transit", "baremes_transit", "factures_transit", "repertoire_transit", "caisse_transit"}) {
    EXPECT_EQ(upsert_into_table(token, table), 200) << table;
  }
}

TEST_F(Hardening, GuessedInvitationCodesAreSlowedAndTheRightCodeWorksOnceTheDelayPasses) {
  std::vector<int> statuses;
  // 200 wrong codes: the first 5 get 404, then every further attempt gets 429.
  for (int guess = 0; guess < 200; ++guess) {
    statuses.push_back(post("/api/wifi/rejoindre", {{"code", std::to_string(200000 + guess)}}).status);
  }
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 404), 5);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 195);
  // During the delay even the correct code, and a request with an empty object body, are refused.
  const JsonAnswer blocked = post("/api/wifi/rejoindre", {{"code", "123456"}});
  EXPECT_EQ(blocked.status, 429);
  EXPECT_EQ(blocked.erreur(), "Trop de codes d'invitation erronés. Réessayez dans 30 secondes.");
  EXPECT_EQ(raw_status_line(port_, "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}"),
            "HTTP/1.1 429 Too Many Requests");

  // Moving the test clock 30 seconds ends the delay, and the valid code then joins as awa.
  advance(30'000);
  const JsonAnswer joined = post("/api/wifi/rejoindre", {{"code", "123456"}});
  EXPECT_EQ(joined.status, 200) << joined.erreur();
  EXPECT_EQ(joined.body.at("identifiant"), "awa");
}

TEST_F(Hardening, UnknownIdentifiersAtTheSaltRouteAreSlowedToo) {
  // Five unknown identifiers start the delay, which then also blocks a known identifier until the
  // clock moves 30 seconds.
  for (int guess = 0; guess < 5; ++guess) {
    EXPECT_EQ(get("/api/wifi/salt?identifiant=inconnu" + std::to_string(guess)).status, 404);
  }
  const JsonAnswer blocked = get("/api/wifi/salt?identifiant=awa");
  EXPECT_EQ(blocked.status, 429);
  EXPECT_EQ(blocked.erreur(), "Trop d'identifiants inconnus demandés. Réessayez dans 30 secondes.");
  advance(30'000);
  EXPECT_EQ(get("/api/wifi/salt?identifiant=awa").status, 200);
}

TEST_F(Hardening, SlowConnectionsFromOneAddressLeaveAnotherDeviceServed) {
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 1100; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_, "127.0.0.1"));
    slow.back()->send("G");
  }
  RawClient other(port_, "127.0.0.2");
  other.send("GET /api/wifi/info HTTP/1.1\r\n\r\n");
  other.finish_sending();
  const auto answer = parse_answer(other.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
}

TEST_F(Hardening, OversizedOrOverlyDetailedRequestsGetTheirOwnStatus) {
  const std::string token = sign_in("omar", kOmarPin);
  // A Content-Length of 4194305 is refused from the head alone, with no body sent.
  EXPECT_EQ(raw_status_line(port_, "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + token +
                                       "\r\nContent-Length: 4194305\r\n\r\n"),
            "HTTP/1.1 413 Payload Too Large");
  // The 413 answer also carries a JSON erreur message.
  const auto too_large =
      quaivex::testing::round_trip(port_, "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + token +
                                              "\r\nContent-Length: 99999999\r\n\r\n{}");
  ASSERT_TRUE(too_large.has_value());
  EXPECT_EQ(json::parse(too_large->body).at("erreur"), "Requête trop volumineuse");

  // Within the size limit, but a parse of all these tiny values would cost many times more memory.
  std::string tiny_values =
      R"({"op_uuid":"o","type":"upsert","table":"dossiers_transit","record":{"id":"r","l":[)";
  while (tiny_values.size() < http::kMaxBodyBytes - 16) tiny_values += "[],";
  // Closes the list, the record and the body, so the text is valid JSON just under kMaxBodyBytes.
  tiny_values += "[]]}}";
  const auto parsed_too_large = quaivex::testing::http_post(port_, "/api/wifi/mutate", tiny_values, token);
  ASSERT_TRUE(parsed_too_large.has_value());
  EXPECT_EQ(parsed_too_large->status, 413);

  std::string headers = "GET /api/wifi/info HTTP/1.1\r\n";
  // 8000 empty headers fit within kMaxHeadBytes, so the 431 comes from their number, not their
  // size.
  for (int i = 0; i < 8000; ++i) headers += "h" + std::to_string(i) + ":\r\n";
  ASSERT_LT(headers.size(), http::kMaxHeadBytes);
  EXPECT_EQ(raw_status_line(port_, headers + "\r\n"), "HTTP/1.1 431 Request Header Fields Too Large");
}

TEST_F(Hardening, VersionsNearTheLargestWholeNumberAreRefused) {
  const std::string token = sign_in("omar", kOmarPin);
  // INT64_MAX, the large value and -1 are each refused as base versions with 400.
  for (const std::int64_t base : {INT64_MAX, std::int64_t{9'007'199'254'740'991}, std::int64_t{-1}}) {
    const JsonAnswer refused = upsert(token, {{"id", "d1"}}, "op-" + std::to_string(base), base);
    EXPECT_EQ(refused.status, 400) << base;
    EXPECT_EQ(refused.erreur(), "Version de base invalide.");
  }
  // One below the refused value is accepted and, as a newer base, stored one higher. An upsert
  // without a base would then go one step further still, so it is refused.
  EXPECT_EQ(upsert(token, {{"id", "d1"}}, "op-ok", 9'007'199'254'740'990).status, 200);
  EXPECT_EQ(upsert(token, {{"id", "d1"}}, "op-next").status, 400) << "the stored version reached the limit";
}

TEST_F(Hardening, UnknownOrMisspelledRolesChangeNothing) {
  json::object owner = sample_snapshot(kStartMs);
  json::array& comptes = owner.at("comptes").as_array();
  // A wrong-case role, an empty one and an unknown one all sign in, yet delete and upsert both get
  // 403.
  for (const auto& [id, role] : {std::pair{"c6", "Lecteur"}, std::pair{"c7", ""}, std::pair{"c8", "admin"}}) {
    comptes.push_back({{"id", id},
                       {"identifiant", std::string("role-") + id},
                       {"role", role},
                       {"pin_hash_hex", kOmarPin},
                       {"actif", true},
                       {"premier_acces", false}});
  }
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(owner)).ok());
  for (const std::string who : {"role-c6", "role-c7", "role-c8"}) {
    const std::string token = sign_in(who, kOmarPin);
    const JsonAnswer deleted = post(
        "/api/wifi/mutate",
        {{"op_uuid", "del-" + who}, {"type", "delete"}, {"table", "dossiers_transit"}, {"id", "d1"}}, token);
    EXPECT_EQ(deleted.status, 403) << who;
    EXPECT_EQ(deleted.erreur(), "Rôle inconnu : accès strictement en lecture seule.");
    EXPECT_EQ(upsert(token, {{"id", "z"}}, "up-" + who).status, 403) << who;
  }
}

TEST_F(Hardening, AnAccountKeepsOnlyItsNewestSessions) {
  std::vector<std::string> tokens;
  // kSessionsPerAccount + 4 sign-ins leave only the newest kSessionsPerAccount sessions, both in
  // status and in the state file. The first token is no longer accepted.
  for (std::size_t i = 0; i < kSessionsPerAccount + 4; ++i) tokens.push_back(sign_in("omar", kOmarPin));
  EXPECT_EQ(runtime_->status().at("sessions").as_array().size(), kSessionsPerAccount);
  EXPECT_EQ(get("/api/wifi/snapshot", tokens.front()).erreur(), "Session inconnue ou expirée.");
  EXPECT_EQ(get("/api/wifi/snapshot", tokens.back()).status, 200);
  const json::object file = json::parse(read_file(state_file())).as_object();
  EXPECT_EQ(file.at("sessions").as_array().size(), kSessionsPerAccount);
}

TEST_F(Hardening, StartingAgainWhileRunningKeepsTheSessionsLastActivity) {
  const std::string token = sign_in("omar", kOmarPin);
  // Sign in, use the session 4 minutes later, call start again on the running server, then use the
  // session 2 minutes after that. The last request succeeds only if start kept the time of the
  // 4-minute request.
  advance(4 * kMinuteMs);
  ASSERT_EQ(get("/api/wifi/snapshot", token).status, 200);
  ASSERT_TRUE(runtime_->start(port_, json::serialize(sample_snapshot(kStartMs))).ok());
  advance(2 * kMinuteMs);
  EXPECT_EQ(get("/api/wifi/snapshot", token).status, 200)
      << "six minutes after sign-in, two after the last request";
}

}  // namespace
}  // namespace quaivex::wifi::testing
