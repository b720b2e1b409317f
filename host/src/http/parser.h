#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.h"

namespace quaivex::http {

inline constexpr std::size_t kReadChunkBytes = 4096;
inline constexpr std::size_t kMaxHeadBytes = 65535;
inline constexpr std::size_t kMaxBodyBytes = 4194304;
inline constexpr std::size_t kMaxHeaderCount = 100;

// Offset just past the first CR LF CR LF, or nullopt. `searched` is how much of `buffer` an earlier call
// already searched, so a head arriving in many chunks is scanned once.
std::optional<std::size_t> find_head_end(std::string_view buffer, std::size_t searched = 0);

struct ParsedHead {
  Request request;  // everything but body and peer
  std::size_t content_length = 0;
  std::size_t header_count = 0;  // header lines, repeated names included; only the first kMaxHeaderCount kept
};

// The request line and headers; nullopt when the first line lacks a method or a target.
std::optional<ParsedHead> parse_head(std::string_view head);

// "%" + two hex digits gives that byte, "+" a space, any other "%" stays; the bytes are then read as
// UTF-8 with each invalid sequence replaced by U+FFFD.
std::string percent_decode(std::string_view text);

std::string replace_invalid_utf8(std::string_view bytes);

// Digits with an optional leading "+" (a value past the largest size saturates); anything else is 0.
std::size_t parse_content_length(std::string_view value);

std::string_view reason_phrase(int status);

// The answer's head, announcing the body's length whether or not the body follows (HEAD requests).
std::string format_response_head(const Response& response);

}  // namespace quaivex::http
