/*
 * Drives the fixture's running sharing server through real sockets and checks how it routes and
 * answers. It covers exact method-and-path dispatch, the application page served for front-end
 * routes, static files with their gzip and caching rules, HEAD answers, lenient body reading, and
 * the runtime's start, stop and port fallback. Each test talks to the server on port_ through
 * http_get, through round_trip, or through a RawClient when it must control the exact bytes and
 * when the sending side closes. The last test checks that one stalled reader of a large answer
 * does not block other requests.
 */
#include <chrono>
#include <thread>

#include "fixture.h"
#include "wifi/static_files.h"

namespace quaivex::wifi::testing {
namespace {

using namespace std::chrono_literals;
using quaivex::testing::http_get;
using quaivex::testing::RawClient;
using quaivex::testing::round_trip;

// The empty subclass only gives these tests their own suite name over the shared SharingServerTest
// fixture.
class SharingServerRoutes : public SharingServerTest {};

TEST_F(SharingServerRoutes, InfoAnswersTheSnapshotIdentityEvenThroughAnEncodedPath) {
  // The second target spells each slash as %2F, and both must reach the info route, so the path is
  // expected to be percent-decoded before it is matched.
  for (const std::string target : {"/api/wifi/info", "/api%2Fwifi%2Finfo"}) {
    const JsonAnswer info = get(target);
    EXPECT_EQ(info.status, 200);
    // The expected identity and revision 2 are what the fixture's starting snapshot and settings
    // produce.
    EXPECT_EQ(info.body, (json::object{{"mode_principal", true},
                                       {"app_nom", "Quaivex"},
                                       {"app_version", "1.0.1"},
                                       {"structure_nom", "Transit du Port"},
                                       {"revision", 2}}));
  }
  // nomOrganisme arrives as a number instead of a string, and info is expected to fall back to
  // "Mon Entreprise" rather than fail.
  ASSERT_TRUE(runtime_->push_snapshot(R"({"structure": {"nomOrganisme": 12}})").ok());
  EXPECT_EQ(get("/api/wifi/info").body.at("structure_nom"), "Mon Entreprise");
}

TEST_F(SharingServerRoutes, DispatchesByExactMethodAndPath) {
  struct Case {
    std::string request;
    int status;
    std::string body_start;
  };
  // The requests are raw so that methods can be lowercase or unusual. The lowercase "get" on a
  // known path gets 405, so method matching is case-sensitive. POST on a GET-only route and PUT on
  // an unknown path also get 405, not 404. OPTIONS on the mutate route answers 204 with no body at
  // all.
  const std::vector<Case> cases = {
      {"GET /api/wifi/login HTTP/1.1\r\n\r\n", 200, "<!doctype html>"},
      {"DELETE /api/wifi/info HTTP/1.1\r\n\r\n", 405, "Method Not Allowed"},
      {"PUT /anything HTTP/1.1\r\n\r\n", 405, "Method Not Allowed"},
      {"POST /api/wifi/info HTTP/1.1\r\n\r\n", 405, "Method Not Allowed"},
      {"get /api/wifi/info HTTP/1.1\r\n\r\n", 405, "Method Not Allowed"},
      {"OPTIONS /api/wifi/mutate HTTP/1.1\r\n\r\n", 204, ""},
  };
  for (const Case& c : cases) {
    const auto answer = round_trip(port_, c.request);
    ASSERT_TRUE(answer.has_value()) << c.request;
    EXPECT_EQ(answer->status, c.status) << c.request;
    // Only the start of the body is compared; on failure the request and the first 40 bytes of the
    // body are printed.
    EXPECT_TRUE(answer->body.starts_with(c.body_start)) << c.request << answer->body.substr(0, 40);
    if (c.status == 204) {
      EXPECT_EQ(answer->body, "");
    }
  }
}

TEST_F(SharingServerRoutes, ServesTheMarkedApplicationPageAndItsFiles) {
  // Front-end routes get the HTML page. This includes a query string and a last segment holding a
  // dot, so a dot alone does not turn a path into a file lookup.
  for (const std::string target : {"/", "/equipe", "/rejoindre-equipe?invite=123456", "/rejoindre-equipe/x.y",
                                   "/module/dossiers_transit"}) {
    const auto answer = http_get(port_, target);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200) << target;
    EXPECT_EQ(answer->headers.at("Content-Type"), "text/html; charset=utf-8");
    // The served page must carry kPageMark immediately before </head>.
    EXPECT_NE(answer->body.find(std::string(kPageMark) + "</head>"), std::string::npos) << target;
  }
  const auto icon = http_get(port_, "/favicon.svg");
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->status, 200);
  EXPECT_EQ(icon->headers.at("Content-Type"), "image/svg+xml");
  // The icon is sent as stored, without the mark the page gets.
  EXPECT_EQ(icon->body.find(kPageMark), std::string::npos);

  // A missing asset, a dot-dot segment, an encoded ..%2F and a leading double slash must each end
  // in a plain 404 "Not Found", never in a file from elsewhere.
  for (const std::string target :
       {"/assets/absent.js", "/a/../b.txt", "/..%2Findex.html", "//etc/passwd.txt"}) {
    const auto missing = http_get(port_, target);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->status, 404) << target;
    EXPECT_EQ(missing->body, "Not Found") << target;
  }
}

// The application's script: gzip when the phone accepts it, and kept by the phone for good; pages and
// other files are never kept.
TEST_F(SharingServerRoutes, SendsTextFilesCompressedWhenAcceptedAndLetsPhonesKeepAssets) {
  const auto page = http_get(port_, "/");
  ASSERT_TRUE(page.has_value());
  // Takes the script URL from the page: the text from "/assets/" up to the next double quote.
  const std::size_t src = page->body.find("/assets/");
  ASSERT_NE(src, std::string::npos);
  const std::string script = page->body.substr(src, page->body.find('"', src) - src);
  ASSERT_TRUE(script.ends_with(".js")) << script;
  EXPECT_EQ(page->headers.at("Cache-Control"), "no-store");

  const auto plain = http_get(port_, script);
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->headers.contains("Content-Encoding"));
  // Files under /assets/ may be cached for a year (31536000 s) as immutable. Vary is sent even on
  // the plain answer because the body depends on Accept-Encoding.
  EXPECT_EQ(plain->headers.at("Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(plain->headers.at("Vary"), "Accept-Encoding");

  // These Accept-Encoding forms must allow gzip: bare, listed second with q=0.8, the wildcard, and
  // an uppercase token, so token matching ignores case.
  for (const std::string accept : {"gzip", "br, gzip;q=0.8", "*", "deflate, GZIP"}) {
    const auto compressed = http_get(port_, script, "", "Accept-Encoding: " + accept + "\r\n");
    ASSERT_TRUE(compressed.has_value());
    EXPECT_EQ(compressed->headers.at("Content-Encoding"), "gzip") << accept;
    EXPECT_EQ(compressed->headers.at("Cache-Control"), "public, max-age=31536000, immutable");
    // Compression must at least halve the script, and gunzip must give back exactly the plain
    // bytes.
    EXPECT_LT(compressed->body.size(), plain->body.size() / 2);
    EXPECT_EQ(quaivex::testing::gunzip(compressed->body), plain->body) << accept;
  }
  // These forms refuse gzip: q=0 or q=0.0, gzip not listed, identity only, and a wildcard with
  // q=0. The last case shows that an explicit gzip entry wins over a following wildcard.
  for (const std::string accept : {"gzip;q=0, br", "br", "identity", "*;q=0", "gzip;q=0.0, *"}) {
    const auto refused = http_get(port_, script, "", "Accept-Encoding: " + accept + "\r\n");
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->headers.contains("Content-Encoding")) << accept;
    EXPECT_EQ(refused->body, plain->body) << accept;
  }

  // The page is compressed too but keeps no-store; it still decompresses to the body of the
  // uncompressed "/" request.
  const auto compressed_page = http_get(port_, "/equipe", "", "Accept-Encoding: gzip\r\n");
  ASSERT_TRUE(compressed_page.has_value());
  EXPECT_EQ(compressed_page->headers.at("Cache-Control"), "no-store");
  EXPECT_EQ(quaivex::testing::gunzip(compressed_page->body), page->body);

  const auto icon = http_get(port_, "/favicon.svg", "", "Accept-Encoding: gzip\r\n");
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->headers.at("Cache-Control"), "no-store") << "outside /assets/, names carry no digest";
  // JSON API answers are also no-store, whether or not they are compressed.
  const auto info = http_get(port_, "/api/wifi/info", "", "Accept-Encoding: gzip\r\n");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->headers.at("Cache-Control"), "no-store");
}

TEST_F(SharingServerRoutes, AnswersAHeadRequestWithTheHeadOfTheGet) {
  // The GET is made first only to learn the body length the HEAD answer must announce.
  const auto get_answer = http_get(port_, "/favicon.svg");
  RawClient client(port_);
  client.send("HEAD /favicon.svg HTTP/1.1\r\n\r\n");
  // Closing the sending side lets read_all collect everything until the server closes the
  // connection.
  client.finish_sending();
  const std::string raw = client.read_all();
  ASSERT_TRUE(get_answer.has_value());
  EXPECT_TRUE(raw.starts_with("HTTP/1.1 200 OK\r\n"));
  // The HEAD answer announces the GET body's exact length but stops right after the blank line
  // that ends the headers.
  EXPECT_NE(raw.find("Content-Length: " + std::to_string(get_answer->body.size()) + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(raw.ends_with("\r\n\r\n"));
}

TEST_F(SharingServerRoutes, TreatsABodyThatIsNotAJsonObjectAsEmpty) {
  // None of these bodies is a JSON object with a usable code: two are not objects, one is empty,
  // and the last has a number for code. Each must reach the same invitation-not-found 404 instead
  // of a parse error.
  for (const std::string body : {"not json", "[1,2]", "", "{\"code\": 123456}"}) {
    const auto answer = round_trip(port_, "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: " +
                                              std::to_string(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 404) << body;
    EXPECT_NE(answer->body.find("Code d'invitation introuvable"), std::string::npos);
  }
}

TEST_F(SharingServerRoutes, StopKeepsTheLastAddressAndAStartWhileRunningOnlyReportsTheStatus) {
  // A second start while the server runs asks for another port and new settings. The port is
  // ignored and the running port is reported, but the new app_nom takes effect at once.
  const auto second = runtime_->start(port_ + 5, R"({"app_nom": "Autre"})");
  ASSERT_TRUE(second.ok());
  const json::object running = json::parse(second.value()).as_object();
  EXPECT_EQ(running.at("actif"), true);
  EXPECT_EQ(running.at("port"), port_);
  EXPECT_EQ(running.at("url_base").as_string(), "http://127.0.0.1:" + std::to_string(port_));
  EXPECT_EQ(get("/api/wifi/info").body.at("app_nom"), "Autre");

  // After request_stop, status reports actif false but keeps ip and port, and empties url_base.
  // Revision 3 is the value expected after the settings change made by the second start.
  runtime_->request_stop();
  EXPECT_EQ(runtime_->status(), (json::object{{"actif", false},
                                              {"ip", "127.0.0.1"},
                                              {"port", port_},
                                              {"url_base", ""},
                                              {"sessions", json::array()},
                                              {"revision", 3}}));
  // The listener may close a little after request_stop returns. The loop retries up to 100 times,
  // 10 ms apart (about one second), until a connection is refused.
  bool closed = false;
  for (int attempt = 0; attempt < 100 && !closed; ++attempt) {
    closed = !RawClient(port_).connected();
    if (!closed) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(closed);

  // A restart on the same port with unparsable settings still succeeds, and the previous app_nom
  // "Autre" stays in force.
  const auto again = runtime_->start(port_, "not json");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(json::parse(again.value()).at("actif"), true);
  EXPECT_EQ(get("/api/wifi/info").body.at("app_nom"), "Autre");
}

TEST_F(SharingServerRoutes, MovesToTheNextPortWhenTheAskedOneIsTaken) {
  const std::uint16_t taken = port_;  // held by the fixture's own server
  // A second runtime with the same settings asks for the port the fixture already holds. It must
  // settle on one of the next nine ports and build url_base from the port it actually got.
  WifiRuntime other(settings());
  const auto started = other.start(taken, "{}");
  ASSERT_TRUE(started.ok()) << started.error();
  const json::object status = json::parse(started.value()).as_object();
  const auto port = status.at("port").to_number<int>();
  EXPECT_GT(port, taken);
  EXPECT_LE(port, taken + 9);
  EXPECT_EQ(status.at("url_base").as_string(), "http://127.0.0.1:" + std::to_string(port));
}

TEST_F(SharingServerRoutes, ProcessesARequestWhoseBodyIsShorterThanDeclared) {
  RawClient client(port_);
  // Content-Length promises 1000 bytes but only 10 arrive before the sending side closes. The
  // server must handle what it received rather than wait for the rest, and answers 404 for the
  // unknown numeric code.
  client.send("POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Length: 1000\r\n\r\n{\"code\":1}");
  client.finish_sending();
  const auto answer = quaivex::testing::parse_answer(client.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 404);
}

// The answer to a slow reader is written after the lock is released: other devices are not held up
// while one phone takes its time to read a large snapshot.
TEST_F(SharingServerRoutes, ASlowReaderDoesNotHoldUpOtherDevices) {
  // 40000 records of about 420 bytes each make a snapshot near 40000 × 420 ≈ 16.8 MB, far more
  // than the socket buffers hold.
  json::array records;
  for (int i = 0; i < 40000; ++i) {
    records.push_back({{"id", "r" + std::to_string(i)}, {"texte", std::string(400, 'x')}});
  }
  json::object snapshot{{"tables", {{"dossiers_transit", std::move(records)}}}};
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(snapshot)).ok());
  const std::string token = sign_in("awa", kAwaPin, kAwaPassword);

  RawClient stalled(port_);
  // A 4096-byte receive buffer, with the client never reading, leaves the server's write of the
  // snapshot blocked.
  stalled.socket().set_receive_buffer(4096);
  stalled.send("GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n");
  std::this_thread::sleep_for(300ms);  // the answer (16 MB) is now stuck in the socket buffers

  // Times a request from another client while that write is still pending.
  const auto began = std::chrono::steady_clock::now();
  const JsonAnswer info = get("/api/wifi/info");
  EXPECT_EQ(info.status, 200);
  // Holding the lock while writing would keep this waiting for the 5-second write timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
}

}  // namespace
}  // namespace quaivex::wifi::testing
