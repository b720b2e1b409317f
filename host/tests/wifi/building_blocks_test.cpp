/*
 * Tests the pieces of the Wi-Fi sharing server one at a time. They cover JSON helpers, local
 * address discovery, routes and bearer tokens, static files, guess throttling, the join route, the
 * state file and environment settings. Most need no socket: the discovery test probes only
 * loopback. The join test calls join_route directly with a chosen clock value and peer address.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/socket.h"
#include "temp_folder.h"
#include "wifi/address_discovery.h"
#include "wifi/guess_throttle.h"
#include "wifi/json_values.h"
#include "wifi/routes.h"
#include "wifi/sessions.h"
#include "wifi/state_file.h"
#include "wifi/static_files.h"
#include "wifi/wifi_runtime.h"

namespace quaivex::wifi {
namespace {

// Integral values count whether stored as integers or as doubles without a fraction; fractions,
// strings, missing keys and values outside the signed 64-bit range, such as 18446744073709551615
// or 1e300, give nullopt.
TEST(JsonValues, ReadsWholeNumbersAsJavaScriptWouldWriteThem) {
  const boost::json::object object =
      boost::json::parse(
          R"({"i": 3, "d": 3.0, "f": 3.5, "t": "3", "big": 18446744073709551615, "neg": -2, "huge": 1e300})")
          .as_object();
  EXPECT_EQ(whole_number(object, "i"), 3);
  EXPECT_EQ(whole_number(object, "d"), 3);
  EXPECT_EQ(whole_number(object, "neg"), -2);
  EXPECT_EQ(whole_number(object, "f"), std::nullopt);
  EXPECT_EQ(whole_number(object, "t"), std::nullopt);
  EXPECT_EQ(whole_number(object, "big"), std::nullopt);
  EXPECT_EQ(whole_number(object, "huge"), std::nullopt);
  EXPECT_EQ(whole_number(object, "absent"), std::nullopt);
}

// iso_utc takes milliseconds since the Unix epoch; the cases cover the epoch, the last millisecond
// of a year and a leap day.
TEST(JsonValues, WritesInstantsAsIsoUtcWithMilliseconds) {
  EXPECT_EQ(iso_utc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(iso_utc(1'767'225'600'000 - 1), "2025-12-31T23:59:59.999Z");
  EXPECT_EQ(iso_utc(951'782'400'123), "2000-02-29T00:00:00.123Z");
}

TEST(AddressDiscovery, AcceptsOnlyRoutableLocalAddresses) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"192.168.1.20", true},    {"10.0.0.5", true},     {"172.16.4.2", true},
      {"169.253.255.255", true}, {"127.0.0.1", false},   {"127.255.0.1", false},
      {"0.0.0.0", false},        {"169.254.0.1", false}, {"169.254.255.255", false},
  };
  for (const auto& [text, usable] : cases) {
    const auto address = net::parse_ipv4(text);
    ASSERT_TRUE(address.has_value()) << text;
    EXPECT_EQ(is_usable_local_address(*address), usable) << text;
  }
}

// Neither an unparseable probe text nor an empty probe list changes the loopback result.
TEST(AddressDiscovery, FallsBackToLoopbackWhenNoProbeGivesAUsableAddress) {
  // Loopback probes only: the route to them always leaves from 127.0.0.1, which is never accepted.
  const Probe loopback[] = {{"127.0.0.1", 80}, {"not an address", 80}, {"127.0.0.2", 9}};
  EXPECT_EQ(discover_local_address(loopback), "127.0.0.1");
  EXPECT_EQ(discover_local_address({}), "127.0.0.1");
}

// Only an exact method and path select an API route. GET or HEAD on anything else, including a
// trailing slash or a POST-only path, falls to static files. Other methods, lowercase ones
// included, give MethodNotAllowed, while OPTIONS on any path is a preflight.
TEST(Routes, MatchesMethodAndPathExactly) {
  struct Case {
    std::string method;
    std::string path;
    RouteKind kind;
    ApiRoute api;
  };
  const std::vector<Case> cases = {
      {"GET", "/api/wifi/info", RouteKind::Api, ApiRoute::Info},
      {"GET", "/api/wifi/salt", RouteKind::Api, ApiRoute::Salt},
      {"POST", "/api/wifi/rejoindre", RouteKind::Api, ApiRoute::Join},
      {"POST", "/api/wifi/login", RouteKind::Api, ApiRoute::SignIn},
      {"POST", "/api/wifi/logout", RouteKind::Api, ApiRoute::Logout},
      {"GET", "/api/wifi/snapshot", RouteKind::Api, ApiRoute::Snapshot},
      {"POST", "/api/wifi/mutate", RouteKind::Api, ApiRoute::Mutate},
      {"OPTIONS", "/api/wifi/mutate", RouteKind::Preflight, ApiRoute::Info},
      {"OPTIONS", "/anything", RouteKind::Preflight, ApiRoute::Info},
      {"GET", "/api/wifi/login", RouteKind::StaticFile, ApiRoute::Info},
      {"HEAD", "/api/wifi/info", RouteKind::StaticFile, ApiRoute::Info},
      {"GET", "/api/wifi/info/", RouteKind::StaticFile, ApiRoute::Info},
      {"POST", "/api/wifi/info", RouteKind::MethodNotAllowed, ApiRoute::Info},
      {"DELETE", "/", RouteKind::MethodNotAllowed, ApiRoute::Info},
      {"post", "/api/wifi/login", RouteKind::MethodNotAllowed, ApiRoute::Info},
  };
  for (const Case& c : cases) {
    const RouteMatch match = match_route(c.method, c.path);
    EXPECT_EQ(match.kind, c.kind) << c.method << " " << c.path;
    if (c.kind == RouteKind::Api) {
      EXPECT_EQ(match.api, c.api) << c.method << " " << c.path;
    }
  }
}

// The scheme matches Bearer or bearer but not BEARER, and it needs a space after it. Surrounding
// spaces are trimmed from the token. Every other case, including a request with no header, gives
// an empty token.
TEST(Routes, ReadsTheBearerToken) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Bearer abc", "abc"}, {"bearer  abc  ", "abc"}, {"Bearer ", ""}, {"BEARER abc", ""},
      {"Basic abc", ""},     {"Bearerabc", ""},        {"Bearer", ""},
  };
  for (const auto& [value, token] : cases) {
    http::Request request;
    request.headers = {{"authorization", value}};
    EXPECT_EQ(bearer_token(request), token) << value;
  }
  EXPECT_EQ(bearer_token(http::Request{}), "");
}

TEST(StaticFiles, TellsPagesFromFiles) {
  for (const std::string page : {"/", "/rejoindre-equipe", "/rejoindre-equipe/a.b", "/equipe", "/a/b", ""}) {
    EXPECT_TRUE(is_application_page_path(page)) << page;
  }
  for (const std::string file : {"/favicon.svg", "/assets/x.js", "/a.b/c.d", "/rejoindre-equipe.html"}) {
    EXPECT_FALSE(is_application_page_path(file)) << file;
  }
}

// kPageMark goes before every lowercase </head>. With none, as with </HEAD> in the last case, it
// goes at the very start, and a byte that is not valid UTF-8 is replaced.
TEST(StaticFiles, MarksEveryHeadEndOrThePageStart) {
  const std::string mark(kPageMark);
  EXPECT_EQ(mark_page("<html><head></head></html>"), "<html><head>" + mark + "</head></html>");
  EXPECT_EQ(mark_page("a</head>b</head>"), "a" + mark + "</head>b" + mark + "</head>");
  EXPECT_EQ(mark_page("<p>no head</p>"), mark + "<p>no head</p>");
  EXPECT_EQ(mark_page("\xFF</HEAD>"), mark + "\xEF\xBF\xBD</HEAD>");
}

// The development folder only adds files the bundled store lacks: favicon.svg keeps its bundled
// content, and without the folder extra.css is a 404.
TEST(StaticFiles, ReadsTheDevelopmentFolderOnlyForFilesTheHostLacks) {
  const quaivex::testing::TempFolder temporary;
  const auto folder = temporary.path();
  std::filesystem::create_directories(folder / "assets");
  std::ofstream(folder / "assets" / "extra.css") << "body{}";
  std::ofstream(folder / "favicon.svg") << "not the embedded one";
  const StaticFileSources sources{EmbeddedStore::bundled(), folder};

  const http::Response extra = serve_static("/assets/extra.css", sources);
  EXPECT_EQ(extra.status, 200);
  EXPECT_EQ(extra.content_type, "text/css; charset=utf-8");
  EXPECT_EQ(extra.whole_body(), "body{}");
  EXPECT_NE(serve_static("/favicon.svg", sources).whole_body(), "not the embedded one");
  EXPECT_EQ(
      serve_static("/assets/extra.css", StaticFileSources{EmbeddedStore::bundled(), std::nullopt}).status,
      404);
}

// The first kFreeFailures-1 failures cost nothing. From then on each failure doubles the wait from
// 30 s up to the one-hour cap, so 1,920,000 ms would double to 3,840,000 and is clipped to
// 3,600,000.
TEST(GuessThrottle, DoublesTheDelayUpToAnHour) {
  GuessThrottle throttle;
  std::int64_t now = 0;
  for (int failure = 1; failure < GuessThrottle::kFreeFailures; ++failure) {
    throttle.record_failure("omar", "10.0.0.2", now);
    // The wait is asked for from another address, so the name alone is enough to hold the account
    // back.
    EXPECT_EQ(throttle.wait_for("omar", "10.0.0.9", now), std::nullopt);
  }
  std::vector<std::int64_t> delays;
  for (int failure = 0; failure < 10; ++failure) {
    throttle.record_failure("omar", "10.0.0.2", now);
    const auto wait = throttle.wait_for("omar", "10.0.0.9", now);
    ASSERT_TRUE(wait.has_value());
    delays.push_back(*wait);
    // Moving the clock to exactly the end of each wait shows that waiting does not reset the
    // count: the next failure still doubles.
    now += *wait;
  }
  EXPECT_EQ(delays, (std::vector<std::int64_t>{30'000, 60'000, 120'000, 240'000, 480'000, 960'000, 1'920'000,
                                               3'600'000, 3'600'000, 3'600'000}));
  EXPECT_EQ(throttle.wait_for("awa", "10.0.0.9", now), std::nullopt) << "other people are not held back";
  throttle.record_failure("omar", "10.0.0.2", now);
  EXPECT_TRUE(throttle.wait_for("awa", "10.0.0.2", now).has_value()) << "the guessing address is";
}

// Below a minute the wait is rounded up to whole seconds, so 29,001 ms reads as 30 secondes; from
// 60,000 ms it is whole minutes, with the singular for 1.
TEST(GuessThrottle, SaysHowLongToWait) {
  EXPECT_EQ(throttle_message(kTooManySignIns, 1),
            "Trop de tentatives de connexion échouées. Réessayez dans 1 seconde.");
  EXPECT_EQ(throttle_message(kTooManySignIns, 29'001),
            "Trop de tentatives de connexion échouées. Réessayez dans 30 secondes.");
  EXPECT_EQ(throttle_message(kTooManySignIns, 60'000),
            "Trop de tentatives de connexion échouées. Réessayez dans 1 minute.");
  EXPECT_EQ(throttle_message(kTooManySignIns, 3'600'000),
            "Trop de tentatives de connexion échouées. Réessayez dans 60 minutes.");
}

// Three failures within 1000 ms spend the budget, and the wait lasts until the oldest is 1000 ms
// old. At 500, with failures at 0, 400 and 500, that is 500 ms; at 999 it is 1 ms; at 1000 the
// budget is free.
TEST(FailureBudget, HoldsEveryoneBackOnceSpentUntilTheOldestFailureLeavesTheWindow) {
  FailureBudget budget(3, 1000);
  budget.record_failure(0);
  budget.record_failure(400);
  EXPECT_EQ(budget.wait_for(400), std::nullopt);
  budget.record_failure(500);
  EXPECT_EQ(budget.wait_for(500), 500);
  EXPECT_EQ(budget.wait_for(999), 1);
  EXPECT_EQ(budget.wait_for(1000), std::nullopt);
  budget.record_failure(1000);
  EXPECT_EQ(budget.wait_for(1000), 400) << "now the failure at 400 is the oldest";
}

// Joins from many addresses: each address is slowed on its own, and all together spend one budget.
TEST(JoinRoute, GuessesSpreadOverManyAddressesSpendASharedBudget) {
  // One active account with one active invitation code; each guess below is a wrong code such as
  // "0" or "1".
  SharingState state;
  apply_snapshot(state, boost::json::parse(R"({
      "comptes": [{"id": "c1", "identifiant": "awa", "actif": true}],
      "invitations": [{"code": "123456", "collaborateur_id": "c1", "statut": "active"}]})"));
  GuessThrottles throttles;
  const RandomSource random = system_random_source();
  std::int64_t now = 0;
  std::size_t failures = 0;
  // Each new address makes kFreeFailures wrong guesses, all answered 404, until
  // kFailedJoinsPerWindow failures have been spent in total.
  for (int address = 0; failures < GuessThrottles::kFailedJoinsPerWindow; ++address) {
    const std::string peer = "10.0.0." + std::to_string(address);
    for (int guess = 0; guess < GuessThrottle::kFreeFailures; ++guess, ++failures) {
      const RequestContext context{now, peer, random};
      ASSERT_EQ(join_route(state, throttles, {{"code", std::to_string(guess)}}, context).status, 404);
    }
  }
  const RequestContext fresh{now, "10.0.1.1", random};
  // Even the right code from an address never seen is refused once the budget is spent; since
  // every failure happened at time 0, the wait is the whole window.
  const ApiAnswer held = join_route(state, throttles, {{"code", "123456"}}, fresh);
  EXPECT_EQ(held.status, 429);
  EXPECT_EQ(held.body.at("erreur"),
            "Trop de codes d'invitation erronés sur le réseau de l'équipe. Réessayez dans 15 minutes.");
  now += GuessThrottles::kFailedJoinsWindowMs;
  EXPECT_EQ(join_route(state, throttles, {{"code", "123456"}}, {now, "10.0.1.1", random}).status, 200);
}

// The package identifier is cleaned: slashes become underscores, and ../../etc is replaced by the
// default com.korvel.app folder, so the file stays under the data folder.
TEST(StateFile, LivesUnderTheCleanedPackageIdentifier) {
  EXPECT_EQ(state_file_path("/data", "com.korvel.quaivex"),
            "/data/KORVEL/com.korvel.quaivex/wifi_state.json");
  EXPECT_EQ(state_file_path("/data", "../../etc"), "/data/KORVEL/com.korvel.app/wifi_state.json");
  EXPECT_EQ(state_file_path("/data", "a/b"), "/data/KORVEL/a_b/wifi_state.json");
}

// Sessions are kept only when they have a digest shaped like the 64-character one (ABC and a
// cleartext token fail) and no revoked flag. Their expiry must also be integral and later than now
// (1000). Only string op ids are kept. Mutations need a non-empty op_uuid and an upsert with an
// object record or a delete; the comptes table is refused.
TEST(StateFile, LoadsOnlyLiveSessionsWithADigestAndTextOperations) {
  SharingState state;
  state.revision = 7;
  const std::string digest(64, 'a');
  const std::string text = R"({"sessions": [
      {"session_id": "s1", "token_sha256": ")" +
                           digest + R"(", "expire_le_ms": 2000, "derniere_activite_ms": 900},
      {"session_id": "s2", "token_sha256": ")" +
                           digest + R"(", "expire_le_ms": 2000, "revoquee": true},
      {"session_id": "s3", "token_sha256": ")" +
                           digest + R"(", "expire_le_ms": 1000},
      {"session_id": "s4", "token_sha256": ")" +
                           digest + R"(", "expire_le_ms": 2000.5},
      {"session_id": "s5", "token": "cleartext", "expire_le_ms": 2000},
      {"session_id": "s6", "token_sha256": "ABC", "expire_le_ms": 2000},
      "not an object"],
    "applied_op_uuids": ["a", 1, "b", null],
    "mutations": [
      {"op_uuid": "m1", "type": "upsert", "table": "dossiers_transit", "record": {"id": "r1"}},
      {"op_uuid": "m2", "type": "delete", "table": "caisse_transit", "id": "r2"},
      {"op_uuid": "m3", "type": "upsert", "table": "comptes", "record": {"id": "c0"}},
      {"op_uuid": "m4", "type": "upsert", "table": "dossiers_transit", "record": "not an object"},
      {"op_uuid": "", "type": "delete", "table": "caisse_transit", "id": "r3"},
      {"op_uuid": "m6", "type": "rename", "table": "caisse_transit", "id": "r4"}],
    "revision": 5})";
  load_state_file_text(state, text, 1000);
  ASSERT_EQ(state.sessions.size(), 1u);
  EXPECT_EQ(state.sessions[0].session_id, "s1");
  EXPECT_EQ(state.sessions[0].derniere_activite_ms, 900);
  EXPECT_EQ(state.applied_op_uuids, (std::deque<std::string>{"a", "b"}));
  ASSERT_EQ(state.mutations.size(), 2u) << "only mutations the owner's pull can apply";
  EXPECT_EQ(state.mutations[0].at("op_uuid"), "m1");
  EXPECT_EQ(state.mutations[1].at("op_uuid"), "m2");
  // The file's revision 5 does not lower the 7 already held, while a higher 12 replaces it.
  EXPECT_EQ(state.revision, 7u);
  load_state_file_text(state, R"({"revision": 12})", 1000);
  EXPECT_EQ(state.revision, 12u);
  // A file without a sessions array clears the sessions loaded before.
  EXPECT_TRUE(state.sessions.empty());
  // Text that is a JSON array rather than an object leaves the revision as it was.
  load_state_file_text(state, "[]", 1000);
  EXPECT_EQ(state.revision, 12u);
}

TEST(Settings, TakeTheTestOverridesFromTheEnvironment) {
  const std::map<std::string, std::string> values = {{"QUAIVEX_WIFI_BIND", "127.0.0.1"},
                                                     {"QUAIVEX_WIFI_IP", ""}};
  const auto env = [&](const char* name) -> std::optional<std::string> {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  const WifiSettings settings = settings_from_environment(env, std::filesystem::path("/home/x/.local/share"));
  EXPECT_EQ(settings.bind_address, "127.0.0.1");
  EXPECT_EQ(settings.advertised_ip, std::nullopt);
  EXPECT_EQ(settings.data_home, std::filesystem::path("/home/x/.local/share"));
  const WifiSettings defaults =
      settings_from_environment([](const char*) { return std::nullopt; }, std::nullopt);
  EXPECT_EQ(defaults.bind_address, "0.0.0.0");
}

}  // namespace
}  // namespace quaivex::wifi
