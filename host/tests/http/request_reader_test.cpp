/*
 * Tests RequestReader, which reads a request incrementally from bytes split in any way. The
 * required order is: feed until HeadReady, call accept_body with a size limit, then feed until
 * Complete; end_of_stream reports that the peer has closed. The reader collects exactly the
 * declared body. A refused request ends in Rejected with a status code to send, or 0 when the
 * rejection carries none.
 */
#include "http/request_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/parser.h"

namespace quaivex::http {
namespace {

using Step = RequestReader::Step;

// Feeds the bytes in pieces of `piece` bytes; once the head is in, takes a body of up to `limit` bytes.
struct Outcome {
  Step step;
  int rejection;
  std::string method;
  std::string path;
  std::string body;
};

// Feeding stops once the reader completes or refuses, and the body is accepted as soon as a feed
// reports that the head is ready.
Outcome read(std::string_view bytes, std::size_t piece, std::size_t limit, bool peer_closes = true) {
  RequestReader reader;
  for (std::size_t at = 0;
       at < bytes.size() && reader.step() != Step::Complete && reader.step() != Step::Rejected; at += piece) {
    if (reader.feed(bytes.substr(at, piece)) == Step::HeadReady) {
      reader.accept_body(limit);
    }
  }
  // Tests pass false when the request is already whole, and true to simulate the peer closing
  // after sending everything.
  if (peer_closes) reader.end_of_stream();
  return {reader.step(), reader.rejection_status(), reader.request().method, reader.request().path,
          reader.request().body};
}

TEST(RequestReader, GivesTheSameRequestWhateverPiecesTheBytesArriveIn) {
  const std::string request = "POST /a%20b?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello+extra";
  // Piece sizes range from one byte to more than the whole request, so the blank line and the body
  // are split across pieces in many ways; every split must give the same result.
  for (const std::size_t piece : {1u, 2u, 3u, 7u, 16u, 4096u}) {
    const Outcome outcome = read(request, piece, 100, false);
    EXPECT_EQ(outcome.step, Step::Complete) << piece;
    EXPECT_EQ(outcome.method, "POST");
    EXPECT_EQ(outcome.path, "/a b");
    EXPECT_EQ(outcome.body, "hello") << "bytes past the declared length are dropped";
  }
}

TEST(RequestReader, DecidesTheBodyOnlyOnceTheHeadIsIn) {
  RequestReader reader;
  EXPECT_EQ(reader.feed("POST /m HTTP/1.1\r\nContent-Length: 10\r"), Step::NeedMore);
  // The feed that completes the head also carries four body bytes, which are held until
  // accept_body is called.
  EXPECT_EQ(reader.feed("\n\r\n0123"), Step::HeadReady);
  EXPECT_EQ(reader.request().path, "/m");
  EXPECT_EQ(reader.declared_body_bytes(), 10u);
  EXPECT_TRUE(reader.request().body.empty()) << "nothing of the body is taken before the decision";
  EXPECT_EQ(reader.accept_body(10), Step::NeedMore);
  // 10 declared bytes minus the 4 already received leaves 6.
  EXPECT_EQ(reader.missing_body_bytes(), 6u);
  EXPECT_EQ(reader.feed("456789"), Step::Complete);
  EXPECT_EQ(reader.request().body, "0123456789");
}

TEST(RequestReader, RefusesWhatCannotBeServed) {
  struct Case {
    std::string bytes;
    std::size_t limit;
    Step step;
    int rejection;
  };
  std::string many_headers = "GET / HTTP/1.1\r\n";
  for (std::size_t i = 0; i <= kMaxHeaderCount; ++i) many_headers += "X-" + std::to_string(i) + ": v\r\n";
  // A declared length over the limit, including one that saturates, is refused with 413 before any
  // body is read. A body cut short by the close is served with what arrived. More than
  // kMaxHeaderCount headers gives 431. An oversized head, an unparseable first line, or a close
  // before the blank line is refused with no status.
  const std::vector<Case> cases = {
      {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", 10, Step::Rejected, 413},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 10, Step::Rejected, 413},
      {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n", 10, Step::Complete, 0},  // cut short: served
      {many_headers + "\r\n", 0, Step::Rejected, 431},
      {"GET / HTTP/1.1\r\nX: " + std::string(kMaxHeadBytes, 'a') + "\r\n\r\n", 0, Step::Rejected, 0},
      {"GARBAGE\r\n\r\n", 0, Step::Rejected, 0},
      {"GET / HTTP/1.1\r\n", 0, Step::Rejected, 0},  // the peer left before the blank line
  };
  for (const Case& c : cases) {
    // A piece of 1u << 20 bytes feeds the whole request at once.
    for (const std::size_t piece : {1u, 4096u, 1u << 20}) {
      const Outcome outcome = read(c.bytes, piece, c.limit);
      EXPECT_EQ(outcome.step, c.step) << c.bytes.substr(0, 40) << " / " << piece;
      EXPECT_EQ(outcome.rejection, c.rejection) << c.bytes.substr(0, 40) << " / " << piece;
    }
  }
  std::string enough_headers = "GET / HTTP/1.1\r\n";
  for (std::size_t i = 0; i < kMaxHeaderCount; ++i) enough_headers += "X-" + std::to_string(i) + ": v\r\n";
  // Exactly kMaxHeaderCount headers is still accepted, so the cap includes its own value.
  EXPECT_EQ(read(enough_headers + "\r\n", 4096, 0).step, Step::Complete);
}

}  // namespace
}  // namespace quaivex::http
