/*
 * Tests the HTTP head parser and response writer: finding the blank line that ends the head,
 * splitting and percent-decoding the request line, reading headers under a count cap, parsing
 * Content-Length, replacing broken UTF-8, and writing response heads with their reason phrases.
 * parse_head returns an empty optional when the first line lacks a method and target. Otherwise it
 * returns the request together with the header count and the content length.
 */
#include "http/parser.h"

#include <gtest/gtest.h>

namespace quaivex::http {
namespace {

TEST(FindHeadEnd, FindsTheFirstBlankLineEvenWhenItStraddlesAnEarlierSearch) {
  // The result is the offset just past "\r\n\r\n": 14 bytes of request line plus two CRLFs gives
  // 18.
  EXPECT_EQ(find_head_end("GET / HTTP/1.1\r\n\r\nbody"), 18u);
  EXPECT_EQ(find_head_end("GET / HTTP/1.1\r\nA: b\r\n"), std::nullopt);
  // Bare line feeds do not end the head for this search, even though parse_head reads a header
  // line that ends in "\n".
  EXPECT_EQ(find_head_end("GET / HTTP/1.1\n\n"), std::nullopt);
  // The blank line split between two chunks: the second search must look back three bytes.
  const std::string buffer = "GET / HTTP/1.1\r\n\r\n";
  // Starting the search at size - 2 or at 1 gives the same end, 18. A search resumed after a
  // partial read therefore still finds a terminator that began before its starting point.
  EXPECT_EQ(find_head_end(buffer, buffer.size() - 2), buffer.size());
  EXPECT_EQ(find_head_end(buffer, 1), buffer.size());
}

struct TargetCase {
  std::string line;
  std::string method;
  std::string path;
  std::string query;
};

class RequestLine : public ::testing::TestWithParam<TargetCase> {};

TEST_P(RequestLine, SplitsMethodPathAndQuery) {
  const auto parsed = parse_head(GetParam().line + "\r\n\r\n");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->request.method, GetParam().method);
  EXPECT_EQ(parsed->request.path, GetParam().path);
  EXPECT_EQ(parsed->request.query, GetParam().query);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestLine,
    ::testing::Values(TargetCase{"GET /api/wifi/info HTTP/1.1", "GET", "/api/wifi/info", ""},
                      TargetCase{"GET /api%2Fwifi%2Finfo HTTP/1.1", "GET", "/api/wifi/info", ""},
                      TargetCase{"GET /rejoindre-equipe?invite=123456 HTTP/1.1", "GET", "/rejoindre-equipe",
                                 "invite=123456"},
                      TargetCase{"GET /a?b?c=%41 HTTP/1.1", "GET", "/a", "b?c=%41"},
                      TargetCase{"POST \t /x+y%20z  HTTP/1.1", "POST", "/x y z", ""},
                      TargetCase{"get /lower", "get", "/lower", ""},
                      TargetCase{"GET /%zz%4 HTTP/1.1", "GET", "/%zz%4", ""},
                      TargetCase{"GET /%C3%A9t%C3%A9 HTTP/1.1", "GET", "/\xC3\xA9t\xC3\xA9", ""},
                      TargetCase{"GET /%FF HTTP/1.1", "GET", "/\xEF\xBF\xBD", ""}));

TEST(ParseHead, RefusesAFirstLineWithoutMethodAndTarget) {
  for (const std::string head :
       {"", "\r\n\r\n", "GET\r\n\r\n", "   \r\nHost: x\r\n\r\n", "\r\nGET / HTTP/1.1\r\n\r\n"}) {
    EXPECT_FALSE(parse_head(head).has_value()) << head;
  }
}

TEST(ParseHead, ReadsHeadersLowerCasedTrimmedWithTheLastOneWinning) {
  // Header names are trimmed and lower-cased, and values are trimmed. A line without a colon is
  // skipped, a later duplicate replaces an earlier one, a line ending in a bare "\n" is still
  // read, and nothing after the blank line counts as a header.
  const auto parsed = parse_head(
      "POST /api/wifi/login HTTP/1.1\r\n"
      "  Content-TYPE :  application/json \r\n"
      "no colon here\r\n"
      "Authorization: Bearer one\r\n"
      "authorization:Bearer two\n"
      "X-Empty:\r\n"
      "\r\n"
      "Ignored: after blank line\r\n");
  ASSERT_TRUE(parsed.has_value());
  const Request& request = parsed->request;
  EXPECT_EQ(request.header("content-type"), "application/json");
  EXPECT_EQ(request.header("authorization"), "Bearer two");
  EXPECT_EQ(request.header("x-empty"), "");
  EXPECT_EQ(request.header("ignored"), std::nullopt);
  // Three entries remain: the content type, one authorization, and the empty value.
  EXPECT_EQ(request.headers.size(), 3u);
}

TEST(ParseHead, CountsEveryHeaderLineButKeepsOnlyTheFirstHundred) {
  std::string head = "GET / HTTP/1.1\r\n";
  for (int i = 0; i < 8000; ++i) head += "X-" + std::to_string(i) + ": v\r\n";
  const auto parsed = parse_head(head + "\r\n");
  ASSERT_TRUE(parsed.has_value());
  // header_count counts every line, so a caller can refuse a request over the cap, while the
  // stored headers stop at kMaxHeaderCount.
  EXPECT_EQ(parsed->header_count, 8000u);
  EXPECT_EQ(parsed->request.headers.size(), kMaxHeaderCount);
}

TEST(ParseHead, TakesTheContentLengthHeader) {
  EXPECT_EQ(parse_head("POST / HTTP/1.1\r\nContent-Length: 12\r\n\r\n")->content_length, 12u);
  EXPECT_EQ(parse_head("POST / HTTP/1.1\r\n\r\n")->content_length, 0u);
  // With a repeated Content-Length, the last one wins, as with other repeated headers.
  EXPECT_EQ(
      parse_head("POST / HTTP/1.1\r\ncontent-length: 5\r\nContent-Length: 99999999\r\n\r\n")->content_length,
      99999999u);
}

TEST(ParseContentLength, AcceptsDigitsWithAnOptionalPlusAndSaturates) {
  // Only digits with at most one leading plus are accepted, and anything else gives 0. Values
  // beyond the size type saturate at SIZE_MAX instead of wrapping; 18446744073709551616 is one
  // past the 64-bit maximum.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"0", 0},
      {"10", 10},
      {"+10", 10},
      {"4194305", 4194305},
      {"18446744073709551615", SIZE_MAX},
      {"18446744073709551616", SIZE_MAX},
      {"99999999999999999999999999999", SIZE_MAX},
      {"", 0},
      {"+", 0},
      {"-5", 0},
      {"1e3", 0},
      {"12 ", 0},
      {"0x10", 0},
      {"++1", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_content_length(text), expected) << text;
}

TEST(ReplaceInvalidUtf8, KeepsValidTextAndReplacesEachBrokenSequence) {
  const std::string r = "\xEF\xBF\xBD";
  // A truncated sequence becomes a single replacement. An overlong form, a surrogate, or a value
  // past U+10FFFF becomes one replacement per byte. A stray continuation byte is replaced on its
  // own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xC3", r},
      {"\xC3x", r + "x"},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"\xE2\x82", r},                      // truncated at the end
      {"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},
      {"\x80", r},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(replace_invalid_utf8(bytes), expected);
}

TEST(FormatResponseHead, WritesTheFixedHeadersInOrder) {
  // The four fields are given as status, content type, extra headers and body. Content-Length is
  // computed from the body's 12 bytes.
  Response response{401, "application/json; charset=utf-8", {}, "{\"ok\":false}"};
  EXPECT_EQ(format_response_head(response),
            "HTTP/1.1 401 Unauthorized\r\n"
            "Content-Type: application/json; charset=utf-8\r\n"
            "Content-Length: 12\r\n"
            "Cache-Control: no-store\r\n"
            "Connection: close\r\n\r\n");
  // An empty content type is written as text/plain. Extra headers go after Cache-Control and
  // before Connection.
  Response extra{204, "", {{"X-Extra", "1"}}, ""};
  EXPECT_EQ(format_response_head(extra),
            "HTTP/1.1 204 No Content\r\n"
            "Content-Type: text/plain\r\n"
            "Content-Length: 0\r\n"
            "Cache-Control: no-store\r\n"
            "X-Extra: 1\r\n"
            "Connection: close\r\n\r\n");
}

TEST(ReasonPhrase, NamesTheKnownCodesAndFallsBackForOthers) {
  // Codes without their own phrase, such as 418 and 302, get the 500 phrase.
  const std::vector<std::pair<int, std::string_view>> cases = {
      {200, "OK"},
      {204, "No Content"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {409, "Conflict"},
      {100, "Continue"},
      {304, "Not Modified"},
      {413, "Payload Too Large"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {503, "Service Unavailable"},
      {500, "Internal Server Error"},
      {418, "Internal Server Error"},
      {302, "Internal Server Error"},
  };
  for (const auto& [status, reason] : cases) EXPECT_EQ(reason_phrase(status), reason) << status;
}

}  // namespace
}  // namespace quaivex::http
