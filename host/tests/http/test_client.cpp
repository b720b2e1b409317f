/*
 * Gives tests byte-level control of the HTTP server from the client side. RawClient owns one
 * loopback socket with 10 s timeouts, and send, finish_sending, read_all and read_through act on
 * it directly. round_trip, http_get and http_post build a whole request, send it, half-close, and
 * turn the reply into an Answer through parse_answer. gunzip inflates gzip bodies with zlib.
 */
#include "test_client.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace quaivex::testing {

// The client binds to the given source with port 0, so the system picks the local port. Any
// failure, including an unparsable source, closes the socket so that connected() is false.
RawClient::RawClient(std::uint16_t port, const char* source_address) : socket_(net::Socket::tcp()) {
  socket_.set_io_timeouts(std::chrono::seconds(10));
  const auto source = net::parse_ipv4(source_address);
  if (!source || !socket_.bind({*source, 0}) || !socket_.connect({net::kLoopbackAddress, port}))
    socket_.close();
}

void RawClient::send(std::string_view bytes) {
  socket_.send_all(bytes);
}

void RawClient::finish_sending() {
  socket_.shutdown_sending();
}

// The loop ends only when receive returns 0, which is either the server's close or the 10 s
// timeout.
std::string RawClient::read_all() {
  std::string received;
  std::array<char, 65536> chunk{};
  for (;;) {
    const std::size_t got = socket_.receive(chunk.data(), chunk.size());
    if (got == 0) return received;
    received.append(chunk.data(), got);
  }
}

std::string RawClient::read_through(std::string_view end) {
  std::string received;
  char byte = 0;
  // One byte at a time, so that nothing after `end` is taken from the stream.
  while (!received.ends_with(end) && socket_.receive(&byte, 1) == 1) received.push_back(byte);
  return received;
}

// Only the three characters after "HTTP/1.1 " are read as the status. Header lines without ": "
// are skipped, and a repeated name keeps its last value. The body is everything after the blank
// line, whatever Content-Length says.
std::optional<Answer> parse_answer(const std::string& raw) {
  const auto head_end = raw.find("\r\n\r\n");
  if (!raw.starts_with("HTTP/1.1 ") || head_end == std::string::npos) return std::nullopt;
  Answer answer;
  answer.status = std::stoi(raw.substr(9, 3));
  std::size_t line_start = raw.find("\r\n") + 2;
  while (line_start < head_end) {
    const std::size_t line_end = raw.find("\r\n", line_start);
    const std::string line = raw.substr(line_start, line_end - line_start);
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) answer.headers[line.substr(0, colon)] = line.substr(colon + 2);
    line_start = line_end + 2;
  }
  answer.body = raw.substr(head_end + 4);
  return answer;
}

std::optional<Answer> round_trip(std::uint16_t port, std::string_view request) {
  RawClient client(port);
  if (!client.connected()) return std::nullopt;
  client.send(request);
  client.finish_sending();
  return parse_answer(client.read_all());
}

namespace {

// An empty token adds no header line at all.
std::string authorization(std::string_view token) {
  return token.empty() ? std::string() : "Authorization: Bearer " + std::string(token) + "\r\n";
}

}  // namespace

std::optional<Answer> http_get(std::uint16_t port, std::string_view target, std::string_view token,
                               std::string_view extra_headers) {
  return round_trip(port, "GET " + std::string(target) + " HTTP/1.1\r\nHost: test\r\n" +
                              authorization(token) + std::string(extra_headers) + "\r\n");
}

std::string gunzip(std::string_view compressed) {
  z_stream stream{};
  // 16 + MAX_WBITS tells zlib to expect a gzip wrapper. The loop runs while inflate returns Z_OK,
  // and each pass appends only the bytes produced, chunk.size() - avail_out. The input is accepted
  // only if it reached Z_STREAM_END with no input left, so both truncated and trailing bytes
  // throw.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  std::array<char, 65536> chunk{};
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk.data(), chunk.size() - stream.avail_out);
  }
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) throw std::runtime_error("not a complete gzip member");
  return out;
}

std::optional<Answer> http_post(std::uint16_t port, std::string_view target, std::string_view body,
                                std::string_view token) {
  return round_trip(port, "POST " + std::string(target) +
                              " HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n" +
                              authorization(token) + "Content-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + std::string(body));
}

}  // namespace quaivex::testing
