#include "app/owner_gateway.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quaivex {
namespace {

constexpr std::uint16_t kPort = 47811;
const std::string kSecret(64, 'a');

struct OwnerGatewayTest : ::testing::Test {
  wifi::WifiRuntime wifi;
  CommandTable commands{
      {wifi, std::filesystem::temp_directory_path(), [](const std::string&) { return std::string(); }}};
  OwnerGateway gateway{EmbeddedStore::bundled(), commands, kPort, kSecret};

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
  bool has_policy = false;
  for (const auto& [name, value] : response.headers) has_policy |= name == "Content-Security-Policy";
  EXPECT_TRUE(has_policy);
}

TEST_F(OwnerGatewayTest, OtherFilesAreServedAsTheyAre) {
  const auto response = gateway.handle(request("GET", "/favicon.svg"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "image/svg+xml");
  EXPECT_EQ(response.body, *EmbeddedStore::bundled().find("/favicon.svg")->bytes);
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
  EXPECT_EQ(gateway.handle(no_host).status, 421);
}

TEST_F(OwnerGatewayTest, RunsCommandsOnlyWithTheSecret) {
  auto call = request("POST", "/__quaivex/commande");
  call.body = R"({"commande":"etat_serveur_wifi","args":{}})";
  EXPECT_EQ(gateway.handle(call).status, 403);

  call.headers.emplace_back("x-quaivex-secret", std::string(64, 'b'));
  EXPECT_EQ(gateway.handle(call).status, 403);

  call.headers.back().second = kSecret.substr(1);
  EXPECT_EQ(gateway.handle(call).status, 403);

  call.headers.back().second = kSecret;
  const auto answer = gateway.handle(call);
  EXPECT_EQ(answer.status, 200);
  EXPECT_NE(answer.body.find("\"port\":47820"), std::string::npos);

  call.body = R"({"commande":"inconnue","args":{}})";
  const auto refused = gateway.handle(call);
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.body, "Commande inconnue : inconnue");
}

TEST(RandomSecret, IsLongLowerHexAndDifferentEachTime) {
  const std::string a = random_secret();
  const std::string b = random_secret();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace quaivex
