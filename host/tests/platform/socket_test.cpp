/*
 * Exercises the socket layer over real loopback connections inside one process. It covers IPv4
 * text parsing and formatting, then listening, connecting, accepting, sending, receiving and
 * ending the stream. Each test listens on port 0 and reads the chosen port back through
 * local_endpoint before connecting. Errors are read through last_error right after the call that
 * failed.
 */
#include "platform/socket.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quaivex::net {
namespace {

TEST(Ipv4Text, ParsesOnlyFourDecimalBytes) {
  // Only four dot-separated decimal numbers up to 255 parse, with no leading zero, sign, space or
  // empty part; the first number lands in the highest byte.
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
      {"127.0.0.1", kLoopbackAddress}, {"0.0.0.0", kAnyAddress},    {"192.168.1.20", 0xC0A80114},
      {"255.255.255.255", 0xFFFFFFFF}, {"256.0.0.1", std::nullopt}, {"1.2.3", std::nullopt},
      {"1.2.3.4.5", std::nullopt},     {"1.2.3.4 ", std::nullopt},  {"01.2.3.4", std::nullopt},
      {"1..3.4", std::nullopt},        {"-1.2.3.4", std::nullopt},  {"", std::nullopt},
      {"localhost", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_ipv4(text), expected) << text;
  EXPECT_EQ(format_ipv4(0xC0A80114), "192.168.1.20");
}

TEST(Sockets, LoopbackConnectionCarriesBytesBothWaysAndReportsTheEnd) {
  Socket listener = listen_tcp({kLoopbackAddress, 0});
  ASSERT_TRUE(listener.valid()) << describe_error(last_error());
  const auto bound = listener.local_endpoint();
  ASSERT_TRUE(bound.has_value());

  Socket client = Socket::tcp();
  ASSERT_TRUE(client.connect({kLoopbackAddress, bound->port})) << describe_error(last_error());
  Ipv4Endpoint peer;
  Socket served = listener.accept(peer);
  ASSERT_TRUE(served.valid());
  EXPECT_EQ(peer.address, kLoopbackAddress);

  // send_all takes several pieces and sends them as one stream, in order.
  ASSERT_TRUE(client.send_all("bonjour", " tout le monde"));
  client.shutdown_sending();
  std::string received;
  char chunk[4];
  while (const std::size_t got = served.receive(chunk, sizeof chunk)) received.append(chunk, got);
  EXPECT_EQ(received, "bonjour tout le monde");
}

TEST(Sockets, NonBlockingListenerSaysNothingIsPendingAndAPortIsNeverShared) {
  Socket listener = listen_tcp({kLoopbackAddress, 0});
  ASSERT_TRUE(listener.valid());
  ASSERT_TRUE(listener.set_non_blocking());
  Ipv4Endpoint peer;
  EXPECT_FALSE(listener.accept(peer).valid());
  EXPECT_TRUE(would_block(last_error()));

  // Binding the same loopback port again fails while the first listener holds it, and the failure
  // has a description.
  const Socket second = listen_tcp({kLoopbackAddress, listener.local_endpoint()->port});
  EXPECT_FALSE(second.valid());
  EXPECT_FALSE(describe_error(last_error()).empty());
}

TEST(Sockets, ConnectionsOfANonBlockingListenerStillWaitForData) {
  Socket listener = listen_tcp({kLoopbackAddress, 0});
  ASSERT_TRUE(listener.set_non_blocking());
  Socket client = Socket::tcp();
  ASSERT_TRUE(client.connect({kLoopbackAddress, listener.local_endpoint()->port}));
  // Waits for the pending connection, since accept on a non-blocking listener would otherwise fail
  // at once.
  listener.wait_readable(std::chrono::seconds(5));
  Ipv4Endpoint peer;
  Socket served = listener.accept(peer);
  ASSERT_TRUE(served.valid());
  // The 100 ms delay makes receive wait for data, showing that the accepted socket does not take
  // on the listener's non-blocking mode.
  std::thread late_sender([&client] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.send_all("x");
  });
  char byte = 0;
  EXPECT_EQ(served.receive(&byte, 1), 1u);  // a non-blocking socket would have given up at once
  EXPECT_EQ(byte, 'x');
  late_sender.join();
}

TEST(Sockets, WaitsForDataThenReadsWhatIsReadyAndSeesTheEndOfTheStream) {
  Socket listener = listen_tcp({kLoopbackAddress, 0});
  ASSERT_TRUE(listener.valid());
  Socket client = Socket::tcp();
  ASSERT_TRUE(client.connect({kLoopbackAddress, listener.local_endpoint()->port}));
  Ipv4Endpoint peer;
  Socket served = listener.accept(peer);
  ASSERT_TRUE(served.valid());
  served.set_io_timeouts(std::chrono::seconds(5));

  // With nothing sent yet, a 50 ms wait reports TimedOut rather than Ready.
  EXPECT_EQ(served.wait_readable(std::chrono::milliseconds(50)), Socket::Readiness::TimedOut);
  ASSERT_TRUE(client.send_all("abc"));
  ASSERT_EQ(served.wait_readable(std::chrono::seconds(5)), Socket::Readiness::Ready);
  char chunk[8];
  EXPECT_EQ(served.receive_ready(chunk, sizeof chunk), std::optional<std::size_t>(3));
  EXPECT_EQ(std::string(chunk, 3), "abc");

  client.shutdown_sending();
  ASSERT_EQ(served.wait_readable(std::chrono::seconds(5)), Socket::Readiness::Ready);
  // After the peer's shutdown the socket is Ready and receive_ready returns a present 0, marking
  // the end of the stream.
  EXPECT_EQ(served.receive_ready(chunk, sizeof chunk), std::optional<std::size_t>(0));
}

}  // namespace
}  // namespace quaivex::net
