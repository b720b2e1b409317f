#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/socket.h"

namespace quaivex::testing {

// A raw TCP client on 127.0.0.1, so tests control exactly which bytes reach the server and when.
class RawClient {
 public:
  // From `source_address` (any 127.x.y.z is this machine), so one machine can play several devices.
  explicit RawClient(std::uint16_t port, const char* source_address = "127.0.0.1");
  bool connected() const { return socket_.valid(); }
  net::Socket& socket() { return socket_; }
  void send(std::string_view bytes);
  void finish_sending();
  // Everything the server sends until it closes (or 10 s pass).
  std::string read_all();
  // What the server sends up to and including the first `end` (less if it closes or 10 s pass first).
  std::string read_through(std::string_view end);

 private:
  net::Socket socket_;
};

struct Answer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names as sent
  std::string body;
};

// Parses a complete answer; nullopt when nothing or garbage arrived.
std::optional<Answer> parse_answer(const std::string& raw);

// Sends one request, closes the sending side and reads the whole answer.
std::optional<Answer> round_trip(std::uint16_t port, std::string_view request);

// `extra_headers`: whole header lines, each ending with CR LF.
std::optional<Answer> http_get(std::uint16_t port, std::string_view target, std::string_view token = {},
                               std::string_view extra_headers = {});
std::optional<Answer> http_post(std::uint16_t port, std::string_view target, std::string_view body,
                                std::string_view token = {});

// The bytes inside a gzip body; throws when they are not a complete, valid gzip member.
std::string gunzip(std::string_view compressed);

// Highest resident memory of this process since the last reset, in bytes. Only Linux can reset the
// peak; elsewhere measures_peak_memory() is false and the figures mean nothing.
bool measures_peak_memory();
std::size_t peak_resident_bytes();
void reset_peak_resident_bytes();

// While it lives, every file this process writes is limited to `bytes` (writes past it fail with EFBIG),
// which is how a full disk looks to the host. Only Linux has such a limit; elsewhere available() is false
// and the limit does nothing.
class FileSizeLimit {
 public:
  static bool available();
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t saved_soft_limit_ = 0;
};

}  // namespace quaivex::testing
