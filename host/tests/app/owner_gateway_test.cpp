/*
 * Tests OwnerGateway both called directly and behind a real http::Server. Direct calls cover the
 * page with its injected bridge, secret and security policy, other files served unchanged, the
 * Host check, and commands that run only with the secret. They also cover the head decision that
 * settles whether a body may follow. The socket tests send raw HTTP to show that a snapshot larger
 * than any sharing-server body passes after 100 Continue, and that an oversized or secretless
 * command is refused before its body is read. The last test checks random_secret's shape and that
 * two calls differ.
 */
#include "app/owner_gateway.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "assets/content_security_policy.h"
#include "http/parser.h"
#include "http/server.h"
#include "test_client.h"

namespace quaivex {
namespace {

// The port the gateway checks every Host header against; the default Host below names it.
constexpr std::uint16_t kPort = 47811;
// 64 characters; later tests try a wrong value of the same length and one a character shorter.
const std::string kSecret(64, 'a');

struct OwnerGatewayTest : ::testing::Test {
  wifi::WifiRuntime wifi;
  CommandTable commands{
      {wifi, std::filesystem::temp_directory_path(), [](const std::string&) { return std::string(); }}};
  OwnerGateway gateway{EmbeddedStore::bundled(), commands, kPort, kSecret};

  // Builds a request whose only header is Host.
  http::Request request(std::string method, std::string path, std::string host = "127.0.0.1:47811") {
    http::Request r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.headers.emplace_back("host", std::move(host));
    return r;
  }
};

TEST_F(OwnerGatewayTest, ServesPagesWithTheBridgeAndThePolicy) {
  const auto response = gateway.handle(request("GET", "/"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "text/html; charset=utf-8");
  const auto bridge = response.body.find("Object.defineProperty(window, 'quaivexHote'");
  ASSERT_NE(bridge, std::string::npos);
  EXPECT_LT(bridge, response.body.find("<script type=\"module\""));  // before the app's own script
  EXPECT_NE(response.body.find(kSecret), std::string::npos);
  // Keeps the last Content-Security-Policy header; with none, the text stays empty and both checks
  // below fail.
  std::string policy;
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Security-Policy") policy = value;
  }
  EXPECT_TRUE(policy.starts_with(kContentSecurityPolicy));
  EXPECT_TRUE(policy.ends_with("; frame-ancestors 'none'")) << "no other page may frame the owner's";
}

TEST_F(OwnerGatewayTest, OtherFilesAreServedAsTheyAre) {
  const auto response = gateway.handle(request("GET", "/favicon.svg"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "image/svg+xml");
  EXPECT_EQ(response.body, *EmbeddedStore::bundled().find("/favicon.svg")->bytes);
  // Only the page carries the secret; other files are the embedded bytes as they are.
  EXPECT_EQ(response.body.find(kSecret), std::string::npos);
}

TEST_F(OwnerGatewayTest, RefusesForeignHostsMethodsAndMissingFiles) {
  struct Case {
    http::Request request;
    int status;
  };
  for (const Case& c :
       {Case{request("GET", "/", "evil.example:47811"), 421}, Case{request("GET", "/", "127.0.0.1"), 421},
        Case{request("GET", "/", "127.0.0.1:80"), 421}, Case{request("GET", "/", "localhost:47811"), 200},
        Case{request("GET", "/absent.js"), 404}, Case{request("DELETE", "/index.html"), 405},
        Case{request("GET", "/__quaivex/commande"), 405}}) {
    EXPECT_EQ(gateway.handle(c.request).status, c.status) << c.request.method << " " << c.request.path;
  }
  http::Request no_host;
  no_host.method = "GET";
  no_host.path = "/";
  // A request with no Host header at all is refused the same way.
  EXPECT_EQ(gateway.handle(no_host).status, 421);
}

TEST_F(OwnerGatewayTest, RunsCommandsOnlyWithTheSecret) {
  auto call = request("POST", "/__quaivex/commande");
  call.body = R"({"commande":"etat_serveur_wifi","args":{}})";
  EXPECT_EQ(gateway.handle(call).status, 403);

  call.headers.emplace_back("x-quaivex-secret", std::string(64, 'b'));
  EXPECT_EQ(gateway.handle(call).status, 403);

  // substr(1) drops the first character, leaving 63 characters of 'a': a prefix of the secret is
  // still refused.
  call.headers.back().second = kSecret.substr(1);
  EXPECT_EQ(gateway.handle(call).status, 403);

  call.headers.back().second = kSecret;
  const auto answer = gateway.handle(call);
  EXPECT_EQ(answer.status, 200);
  EXPECT_NE(answer.body.find("\"port\":47820"), std::string::npos);

  call.body = R"({"commande":"inconnue","args":{}})";
  const auto refused = gateway.handle(call);
  // An unknown command is a 422 whose plain-text body names it.
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.body, "Commande inconnue : inconnue");
}

TEST_F(OwnerGatewayTest, DecidesFromTheHeadWhetherABodyMayFollow) {
  auto call = request("POST", "/__quaivex/commande");
  EXPECT_EQ(gateway.check_head(call).answer->status, 403);
  call.headers.emplace_back("x-quaivex-secret", kSecret);
  const http::HeadDecision accepted = gateway.check_head(call);
  EXPECT_FALSE(accepted.answer.has_value());
  EXPECT_EQ(accepted.body_limit, OwnerGateway::kMaxCommandBytes);
  // A foreign Host without a secret gets 421, not 403, so the Host is checked before the secret.
  EXPECT_EQ(gateway.check_head(request("POST", "/__quaivex/commande", "evil:47811")).answer->status, 421);
  const http::HeadDecision page = gateway.check_head(request("GET", "/"));
  EXPECT_FALSE(page.answer.has_value());
  // Pages take no body, so the limit is 0.
  EXPECT_EQ(page.body_limit, 0u);
}

// The gateway behind a real server, as the headless mode runs it.
class OwnerGatewayOverSockets : public OwnerGatewayTest {
 protected:
  // The listener takes a free port: ctest runs tests in parallel processes. The gateway still checks
  // the Host header against its own configured port, which the requests below name.
  void SetUp() override {
    http::ServerLimits limits;
    limits.max_connections_per_address = limits.max_connections;
    limits.reserved_connections = 0;
    auto started = http::Server::start(
        {"127.0.0.1", 0, 1, false}, [this](const http::Request& r) { return gateway.handle(r); }, limits,
        [this](const http::Request& head) { return gateway.check_head(head); });
    ASSERT_TRUE(started.ok()) << started.error();
    server_ = std::move(started).value();
  }
  std::string command_head(std::size_t length, std::string_view extra = "") const {
    // Extra headers go between the secret and Content-Length; the head ends with the blank line.
    return "POST /__quaivex/commande HTTP/1.1\r\nHost: 127.0.0.1:47811\r\nX-Quaivex-Secret: " + kSecret +
           "\r\n" + std::string(extra) + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  }
  std::unique_ptr<http::Server> server_;
};

TEST_F(OwnerGatewayOverSockets, PushesALargeOfficeSnapshotThroughTheBridge) {
  boost::json::array records;
  // 10000 records, each with 560 characters of observations, make well over 5.6 MB of JSON, which
  // the assertion below requires to exceed http::kMaxBodyBytes.
  for (int i = 0; i < 10000; ++i) {
    records.push_back({{"id", "dossier-" + std::to_string(i)},
                       {"version_enregistrement", 1},
                       {"observations", std::string(560, 'o')}});
  }
  const std::string snapshot =
      boost::json::serialize(boost::json::object{{"tables", {{"dossiers_transit", std::move(records)}}}});
  const std::string message = boost::json::serialize(
      boost::json::object{{"commande", "maj_snapshot_wifi"}, {"args", {{"snapshotJson", snapshot}}}});
  ASSERT_GT(message.size(), http::kMaxBodyBytes) << "larger than any sharing-server body";

  testing::RawClient client(server_->port());
  // With Expect: 100-continue the server must accept from the head alone and send 100 Continue
  // before any body byte arrives.
  client.send(command_head(message.size(), "Expect: 100-continue\r\n"));
  ASSERT_EQ(client.read_through("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  client.send(message);
  const auto answer = testing::parse_answer(client.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200) << answer->body;
  EXPECT_EQ(boost::json::parse(answer->body).at("ok"), true);
}

TEST_F(OwnerGatewayOverSockets, RefusesAnOversizedCommandBeforeReadingIt) {
  testing::reset_peak_resident_bytes();
  const std::size_t before = testing::peak_resident_bytes();
  testing::RawClient client(server_->port());
  // Announces 300 MiB but sends only 8 MiB; the 413 must come from the declared length, and where
  // peak memory can be measured, it must grow by less than 64 MiB.
  client.send(command_head(300u * 1024 * 1024));
  client.send(std::string(8u * 1024 * 1024, 'x'));
  const auto answer = testing::parse_answer(client.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 413);
  EXPECT_EQ(answer->body, "Requête trop volumineuse");
  if (testing::measures_peak_memory()) {
    EXPECT_LT(testing::peak_resident_bytes() - before, 64u * 1024 * 1024);
  }

  // No secret: the answer is 403 though the 10 announced bytes are never sent.
  testing::RawClient stranger(server_->port());
  stranger.send("POST /__quaivex/commande HTTP/1.1\r\nHost: 127.0.0.1:47811\r\nContent-Length: 10\r\n\r\n");
  EXPECT_TRUE(stranger.read_all().starts_with("HTTP/1.1 403 Forbidden\r\n")) << "no secret, no body read";
}

TEST(RandomSecret, IsLongLowerHexAndDifferentEachTime) {
  const std::string a = random_secret();
  const std::string b = random_secret();
  // 64 lower-case hexadecimal characters, matching the shape of kSecret.
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace quaivex
