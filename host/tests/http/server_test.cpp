/*
 * Drives a real Server over loopback sockets and checks both what the client receives and what the
 * handler was given. Each fixture test calls start() with its own limits and head check, then
 * talks to server_->port() through RawClient for byte-level control or through round_trip and
 * http_get for whole requests. The handler runs on server threads, so it records the last request
 * and a count under mutex_, and last_request() and handled() read them under the same lock. The
 * /wait path parks the handler between two latches so a test can act while a request is in flight.
 */
#include "http/server.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>

#include "test_client.h"

namespace quaivex::http {
namespace {

using namespace std::chrono_literals;
using testing::parse_answer;
using testing::RawClient;
using testing::round_trip;

// A server on a system-chosen loopback port whose handler records the last request and echoes its body.
class ServerTest : public ::testing::Test {
 protected:
  void start(const ServerLimits& limits = {}, HeadCheck check_head = accept_default_body) {
    auto started = Server::start(
        loopback_options(),
        [this](const Request& request) {
          // Only /wait blocks. It signals handler_entered_ so the test knows the request reached
          // the handler, then waits until the test counts down handler_released_. Both latches
          // start at 1.
          if (request.path == "/wait") {
            handler_entered_.count_down();
            handler_released_.wait();
          }
          // The request is recorded before the /throw check, so a throwing request still counts in
          // handled() and still shows in last_request().
          std::lock_guard lock(mutex_);
          last_request_ = request;
          ++handled_;
          if (request.path == "/throw") throw std::runtime_error("boom");
          // The body comes back prefixed with echo:, so a 5-byte body gives a 10-byte answer, as
          // the first test's Content-Length check expects.
          return Response{200, "text/plain", {}, "echo:" + request.body};
        },
        limits, std::move(check_head));
    ASSERT_TRUE(started.ok()) << started.error();
    server_ = std::move(started).value();
  }

  // Port 0 lets the system pick a free port, and server_->port() reads back the one it chose.
  static ListenOptions loopback_options() {
    ListenOptions options;
    options.bind_address = "127.0.0.1";
    options.first_port = 0;
    return options;
  }

  Request last_request() {
    std::lock_guard lock(mutex_);
    return last_request_;
  }
  int handled() {
    std::lock_guard lock(mutex_);
    return handled_;
  }

  std::latch handler_entered_{1};
  std::latch handler_released_{1};
  std::unique_ptr<Server> server_;
  std::mutex mutex_;
  Request last_request_;
  int handled_ = 0;
};

// Holds a port with a listening socket of its own, as another program would.
class PortHolder {
 public:
  // Listening on the port makes it look taken to Server::start. held() is false when that listen
  // failed.
  explicit PortHolder(std::uint16_t port) : socket_(net::listen_tcp({net::kLoopbackAddress, port})) {}
  bool held() const { return socket_.valid(); }

 private:
  net::Socket socket_;
};

// The target is percent-decoded and split at the question mark, so /a%20b?x=1 becomes path /a b
// and query x=1. The lookup of x-thing finding X-Thing shows that header names are matched without
// regard to case.
TEST_F(ServerTest, HandsTheParsedRequestToTheHandlerAndWritesItsAnswer) {
  start();
  const auto answer = round_trip(
      server_->port(), "POST /a%20b?x=1 HTTP/1.1\r\nX-Thing: Value\r\nContent-Length: 5\r\n\r\nhello");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "echo:hello");
  EXPECT_EQ(answer->headers.at("Content-Length"), "10");
  EXPECT_EQ(answer->headers.at("Connection"), "close");
  EXPECT_EQ(answer->headers.at("Cache-Control"), "no-store");
  const Request request = last_request();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/a b");
  EXPECT_EQ(request.query, "x=1");
  EXPECT_EQ(request.header("x-thing"), "Value");
  EXPECT_EQ(request.peer_address, "127.0.0.1");
}

// The pauses make the three sends arrive apart, with the path and the final CR LF each cut in two.
// The server must keep reading until the blank line and join the pieces back into /in-pieces.
TEST_F(ServerTest, AnswersAHeadSentInThreePackets) {
  start();
  RawClient client(server_->port());
  client.send("GET /in-pie");
  std::this_thread::sleep_for(20ms);
  client.send("ces HTTP/1.1\r\nHost: x\r");
  std::this_thread::sleep_for(20ms);
  client.send("\n\r\n");
  const auto answer = parse_answer(client.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(last_request().path, "/in-pieces");
}

// Each case must end in a bare close. The 70000-byte header is over the head limit whether or not
// a blank line follows, the next two have no valid request line, and the last closes mid-head.
// finish_sending lets the server see end of stream.
TEST_F(ServerTest, ClosesWithoutAnswerOnAnOversizedHeadOrAMalformedFirstLine) {
  start();
  const std::vector<std::string> requests = {
      "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'),
      "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a') + "\r\n\r\n",
      "GARBAGE\r\n\r\n",
      "\r\n\r\n",
      "GET / HTTP/1.1\r\n",  // peer closes before the blank line
  };
  for (const std::string& request : requests) {
    RawClient client(server_->port());
    client.send(request);
    client.finish_sending();
    EXPECT_EQ(client.read_all(), "") << request.substr(0, 40);
  }
  EXPECT_EQ(handled(), 0);
}

TEST_F(ServerTest, AcceptsAHeadOfExactlyTheLimitBlankLineIncluded) {
  start();
  const std::string start_line = "GET /big HTTP/1.1\r\nX: ";
  // The padding makes the start line, the header and the final CR LF CR LF total 65535 bytes. Its
  // acceptance shows the limit counts the blank line and includes its own value.
  const std::string request = start_line + std::string(65535 - start_line.size() - 4, 'a') + "\r\n\r\n";
  ASSERT_EQ(request.size(), 65535u);
  const auto answer = round_trip(server_->port(), request);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
}

// When the declared length is larger than what arrives, the handler gets the 10 bytes sent before
// end of stream. A smaller length cuts the body to 3 bytes. A non-numeric length gives an empty
// body.
TEST_F(ServerTest, ServesAShortBodyWithWhatArrivedAndDropsBytesBeyondTheDeclaredLength) {
  start();
  auto answer = round_trip(server_->port(), "POST /x HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n0123456789");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "echo:0123456789");

  answer = round_trip(server_->port(), "POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcdef");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "echo:abc");

  answer = round_trip(server_->port(), "POST /x HTTP/1.1\r\nContent-Length: abc\r\n\r\nabcdef");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "echo:");
}

TEST_F(ServerTest, ReadsALargeBodyAndWritesALargeAnswerCompletely) {
  start();
  const std::string body(3'000'000, 'z');
  const auto answer =
      round_trip(server_->port(),
                 "POST /x HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body.size(), body.size() + 5);
}

// The handler would echo an empty body as the 5 bytes echo:. HEAD keeps that Content-Length, but
// the raw bytes must stop right after the blank line.
TEST_F(ServerTest, GivesTheHeadOfAGetWithoutItsBodyToAHeadRequest) {
  start();
  RawClient client(server_->port());
  client.send("HEAD /x HTTP/1.1\r\n\r\n");
  client.finish_sending();
  const std::string raw = client.read_all();
  EXPECT_TRUE(raw.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_NE(raw.find("Content-Length: 5\r\n"), std::string::npos);
  EXPECT_TRUE(raw.ends_with("\r\n\r\n"));
}

TEST_F(ServerTest, TurnsAnExceptionOfTheHandlerIntoAnInternalError) {
  start();
  const auto answer = testing::http_get(server_->port(), "/throw");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 500);
  EXPECT_EQ(answer->body, "Internal Server Error");
}

// The client sends half a head and never stops sending, so only the server's 200 ms read timeout
// can end the connection. The 3 s bound rules out the client's own 10 s timeout as the cause.
TEST_F(ServerTest, ClosesASilentClientAfterTheReadTimeout) {
  ServerLimits limits;
  limits.io_timeout = 200ms;
  start(limits);
  RawClient client(server_->port());
  client.send("GET / HTTP/1.1\r\n");
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(client.read_all(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
  EXPECT_EQ(handled(), 0);
}

// With two slots and none reserved, two half-sent heads fill the server. A third connection is
// closed with no bytes rather than answered.
TEST_F(ServerTest, ClosesConnectionsBeyondTheCapAtOnceAndServesAgainWhenOnesEnd) {
  ServerLimits limits;
  limits.max_connections = 2;
  limits.reserved_connections = 0;
  start(limits);
  auto first = std::make_unique<RawClient>(server_->port());
  auto second = std::make_unique<RawClient>(server_->port());
  first->send("GET /");
  second->send("GET /");
  RawClient third(server_->port());
  third.send("GET /third HTTP/1.1\r\n\r\n");
  EXPECT_EQ(third.read_all(), "");

  // Finishing the first request frees its slot. That can lag behind the client's close, so /fourth
  // is tried up to 50 times, 10 ms apart.
  first->send(" HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(parse_answer(first->read_all()).has_value());
  first.reset();
  std::optional<testing::Answer> answer;
  for (int attempt = 0; attempt < 50 && !answer; ++attempt) {
    answer = testing::http_get(server_->port(), "/fourth");
    if (!answer) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(last_request().path, "/fourth");
}

TEST_F(ServerTest, StopClosesTheListenerButFinishesAcceptedConnections) {
  start();
  RawClient accepted(server_->port());
  accepted.send("GET /wait HTTP/1.1\r\n\r\n");
  // This wait makes sure the request is inside the handler before stop() runs.
  handler_entered_.wait();
  server_->stop();
  EXPECT_FALSE(server_->running());
  bool refused = false;
  // The listener may take a moment to close, so a new connection is tried up to 100 times.
  // connected() turns false once connect is refused, because RawClient closes its socket on
  // failure.
  for (int attempt = 0; attempt < 100 && !refused; ++attempt) {
    refused = !RawClient(server_->port()).connected();
    if (!refused) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(refused);
  // The handler is released only after the refusal, and the already accepted connection must still
  // get its full 200.
  handler_released_.count_down();
  const auto answer = parse_answer(accepted.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(last_request().path, "/wait");
}

TEST_F(ServerTest, DestroyingTheServerCutsAConnectionThatIsStillReading) {
  start();
  RawClient idle(server_->port());
  idle.send("GET /");
  // The pause lets the server start reading the unfinished head. Destroying the server must then
  // cut that connection within 2 s rather than wait for the read.
  std::this_thread::sleep_for(50ms);
  const auto began = std::chrono::steady_clock::now();
  server_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
  EXPECT_EQ(idle.read_all(), "");
}

TEST_F(ServerTest, AnswersFromTheHeadWithoutReadingTheBodyOrCallingTheHandler) {
  // The head check sees only the head. /refused gets a ready answer, and every request gets a
  // 10-byte body limit.
  start({}, [](const Request& head) {
    HeadDecision decision;
    if (head.path == "/refused") decision.answer = Response{401, "text/plain", {}, "non"};
    decision.body_limit = 10;
    return decision;
  });
  RawClient refused(server_->port());
  refused.send("POST /refused HTTP/1.1\r\nContent-Length: 4000000\r\n\r\n");
  auto answer = parse_answer(refused.read_all());
  ASSERT_TRUE(answer.has_value()) << "answered before any body byte was sent";
  EXPECT_EQ(answer->status, 401);
  EXPECT_EQ(answer->body, "non");

  RawClient too_long(server_->port());
  // A declared 11 bytes is over the limit of 10, so 413 comes back before any body and the handler
  // is never called. Exactly 10 bytes is served further down.
  too_long.send("POST /x HTTP/1.1\r\nContent-Length: 11\r\n\r\n");
  answer = parse_answer(too_long.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 413);
  EXPECT_EQ(answer->body, "Requête trop volumineuse");
  EXPECT_EQ(handled(), 0);

  answer = round_trip(server_->port(), "POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "echo:0123456789");
}

TEST_F(ServerTest, TellsAClientThatExpectsContinueToSendItsBody) {
  start();
  RawClient client(server_->port());
  client.send("POST /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
  // The interim 100 Continue must arrive before the body is sent. read_through stops at its blank
  // line, so the final answer stays in the stream for read_all.
  EXPECT_EQ(client.read_through("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  client.send("body");
  const auto answer = parse_answer(client.read_all());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, "echo:body");
}

TEST_F(ServerTest, EndsARequestThatTricklesInPastTheWholeRequestDeadline) {
  ServerLimits limits;
  limits.io_timeout = 2s;
  limits.request_deadline = 400ms;
  start(limits);
  RawClient client(server_->port());
  const auto began = std::chrono::steady_clock::now();
  // A byte every 100 ms never trips the read timeout, only the deadline.
  for (const char c : std::string("GET /slow HTTP/1.1\r\nX: abcdefgh")) {
    client.send(std::string_view(&c, 1));
    std::this_thread::sleep_for(100ms);
    // The 31 bytes would take about 3.1 s to send, so this guard stops sending after 2 s. The head
    // never completes, and the 400 ms deadline must close the connection first.
    if (std::chrono::steady_clock::now() - began > 2s) break;
  }
  EXPECT_EQ(client.read_all(), "");
  EXPECT_EQ(handled(), 0);
}

// Six slots with two reserved leave four ordinary ones, at most two for each address. A request is
// privileged only when its Authorization header is exactly ok.
TEST_F(ServerTest, SharesSlotsFairlyBetweenAddressesAndKeepsSomeForPrivilegedRequests) {
  ServerLimits limits;
  limits.max_connections = 6;
  limits.max_connections_per_address = 2;
  limits.reserved_connections = 2;
  start(limits, [](const Request& head) {
    HeadDecision decision;
    decision.privileged = head.header("authorization") == "ok";
    return decision;
  });
  // Two waiting connections from each of two addresses fill the ordinary slots.
  std::vector<std::unique_ptr<RawClient>> waiting;
  for (const char* address : {"127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2"}) {
    waiting.push_back(std::make_unique<RawClient>(server_->port(), address));
    waiting.back()->send("GET /");
  }
  RawClient third_from_first(server_->port(), "127.0.0.1");
  third_from_first.send("GET /third HTTP/1.1\r\n\r\n");
  EXPECT_EQ(third_from_first.read_all(), "") << "one address never holds more than its share";

  const auto from = [&](const char* address, std::string_view request) {
    RawClient client(server_->port(), address);
    client.send(request);
    client.finish_sending();
    return parse_answer(client.read_all());
  };
  const auto ordinary = from("127.0.0.3", "GET /other HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(ordinary.has_value());
  EXPECT_EQ(ordinary->status, 503) << "the remaining slots are kept";
  const auto privileged = from("127.0.0.3", "GET /session HTTP/1.1\r\nAuthorization: ok\r\n\r\n");
  ASSERT_TRUE(privileged.has_value());
  EXPECT_EQ(privileged->status, 200);
  EXPECT_EQ(last_request().path, "/session");
}

TEST(ServerListen, MovesToTheNextPortWhenTheFirstIsTaken) {
  // Find a free pair of ports by letting the system pick one and holding it.
  auto probe = Server::start({"127.0.0.1", 0, 1, false}, [](const Request&) { return Response{}; });
  ASSERT_TRUE(probe.ok());
  const std::uint16_t taken = probe.value()->port();
  // Assigning a failure destroys the probe server, which frees its port so PortHolder can hold it.
  probe = Result<std::unique_ptr<Server>>::failure("");
  PortHolder holder(taken);
  ASSERT_TRUE(holder.held());

  // Starting at the held port with ten tries, the server must land within the next nine ports.
  auto next = Server::start({"127.0.0.1", taken, 10, false}, [](const Request&) { return Response{}; });
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_GT(next.value()->port(), taken);
  EXPECT_LE(next.value()->port(), taken + 9);
}

TEST(ServerListen, FallsBackToASystemPortOrFailsWithTheGivenPrefix) {
  auto probe = Server::start({"127.0.0.1", 0, 1, false}, [](const Request&) { return Response{}; });
  ASSERT_TRUE(probe.ok());
  const std::uint16_t taken = probe.value()->port();

  // The probe still holds taken, and one try leaves no other port, so the error must begin with
  // the cannot_listen text followed by " : ".
  ListenOptions options{"127.0.0.1", taken, 1, false};
  ServerLimits limits;
  limits.error_texts.cannot_listen = "Impossible d'ouvrir le port Wi-Fi local";
  const auto refused = Server::start(
      options, [](const Request&) { return Response{}; }, limits);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("Impossible d'ouvrir le port Wi-Fi local : ")) << refused.error();

  // With fallback on, the same taken port gives way to a system-picked one. An address that does
  // not parse fails even with fallback.
  options.fall_back_to_system_port = true;
  const auto fallback = Server::start(options, [](const Request&) { return Response{}; });
  ASSERT_TRUE(fallback.ok()) << fallback.error();
  EXPECT_NE(fallback.value()->port(), taken);

  const auto bad_address =
      Server::start({"not-an-address", 0, 1, true}, [](const Request&) { return Response{}; });
  EXPECT_FALSE(bad_address.ok());
}

TEST(ServerListen, NeverTriesAPortAbove65534) {
  const auto none = Server::start({"127.0.0.1", 65535, 1, false}, [](const Request&) { return Response{}; });
  EXPECT_FALSE(none.ok());
}

}  // namespace
}  // namespace quaivex::http
