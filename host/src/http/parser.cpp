/*
 * Parses one HTTP request head and formats response heads. find_head_end is called as chunks
 * arrive until it locates the blank line. parse_head then splits the head into method, decoded
 * path, raw query and lower-cased headers, and reads Content-Length; percent_decode and
 * replace_invalid_utf8 turn the path into valid UTF-8. format_response_head writes the status line
 * and fixed headers, sized from the body and its shared pieces.
 */
#include "http/parser.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/text.h"

namespace quaivex::http {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first two words of the request line, split at any run of white space.
std::vector<std::string_view> first_words(std::string_view line, std::size_t wanted) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  // Stops once `wanted` words are found, so the protocol version and anything after it are never
  // looked at.
  while (words.size() < wanted) {
    while (i < line.size() && is_space(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

void set_header(HeaderList& headers, std::string name, std::string value) {
  const auto same =
      std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
  // A repeated name overwrites the earlier value but keeps the position where the name first
  // appeared.
  if (same != headers.end()) {
    same->second = std::move(value);
  } else {
    headers.emplace_back(std::move(name), std::move(value));
  }
}

}  // namespace

std::optional<std::string_view> Request::header(std::string_view lower_name) const {
  for (const auto& [name, value] : headers) {
    // Names are compared exactly, so callers must pass the lower-cased name that parse_head
    // stores.
    if (name == lower_name) return std::string_view(value);
  }
  return std::nullopt;
}

std::size_t Response::body_size() const {
  std::size_t size = body.size();
  for (const auto& piece : body_pieces) size += piece->size();
  return size;
}

std::string Response::whole_body() const {
  std::string whole = body;
  for (const auto& piece : body_pieces) whole += *piece;
  return whole;
}

std::optional<std::size_t> find_head_end(std::string_view buffer, std::size_t searched) {
  static constexpr std::string_view kBlankLine = "\r\n\r\n";
  // Backs up three bytes so a blank line split across two reads is still found: with searched = 10
  // the search restarts at offset 7.
  const std::size_t from = searched >= kBlankLine.size() - 1 ? searched - (kBlankLine.size() - 1) : 0;
  const std::size_t at = buffer.find(kBlankLine, from);
  if (at == std::string_view::npos) return std::nullopt;
  return at + kBlankLine.size();
}

std::optional<ParsedHead> parse_head(std::string_view head) {
  ParsedHead parsed;
  bool first_line = true;
  while (!head.empty()) {
    const std::size_t lf = head.find('\n');
    std::string_view line = head.substr(0, lf);
    head = lf == std::string_view::npos ? std::string_view() : head.substr(lf + 1);
    // Lines may end in LF alone; a trailing CR is dropped when present.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (first_line) {
      first_line = false;
      const auto words = first_words(line, 2);
      if (words.size() < 2) return std::nullopt;
      parsed.request.method = std::string(words[0]);
      const std::string_view target = words[1];
      const std::size_t question = target.find('?');
      parsed.request.path = percent_decode(target.substr(0, question));
      if (question != std::string_view::npos) parsed.request.query = std::string(target.substr(question + 1));
      continue;
    }
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    // A header line without a colon is ignored rather than refusing the request.
    if (colon == std::string_view::npos) continue;
    // Past the cap the request is refused anyway: count the rest without the quadratic merge.
    if (++parsed.header_count > kMaxHeaderCount) continue;
    set_header(parsed.request.headers, lower_ascii(trim(line.substr(0, colon))),
               std::string(trim(line.substr(colon + 1))));
  }
  // An empty head never reaches the first line and so is refused like a short request line.
  if (first_line) return std::nullopt;
  if (const auto length = parsed.request.header("content-length")) {
    // Read only after all headers are merged, so the last Content-Length line is the one used.
    parsed.content_length = parse_content_length(*length);
  }
  return parsed;
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An incomplete or non-hex escape such as "%4" or "%zz" is copied as it is, while "%41" gives
    // "A".
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  // Decoded escapes can form any bytes, so the result is cleaned into valid UTF-8 before use.
  return replace_invalid_utf8(bytes);
}

std::string replace_invalid_utf8(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      text += bytes[i++];
      continue;
    }
    // Allowed range of the first continuation byte excludes overlong forms, surrogates and code points
    // past U+10FFFF; later continuation bytes are plain 0x80..0xBF.
    std::size_t continuation = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
    } else if (lead == 0xE0) {
      continuation = 2, low = 0xA0;
    } else if (lead == 0xED) {
      continuation = 2, high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
      continuation = 2;
    } else if (lead == 0xF0) {
      continuation = 3, low = 0x90;
    } else if (lead == 0xF4) {
      continuation = 3, high = 0x8F;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      continuation = 3;
    } else {
      // C0, C1, F5 to FF and lone continuation bytes are never valid leads, and each becomes one
      // replacement.
      text += kReplacement;
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    std::size_t matched = 0;
    for (; matched < continuation && next < bytes.size(); ++matched, ++next) {
      const auto byte = static_cast<unsigned char>(bytes[next]);
      const bool fits = matched == 0 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
      if (!fits) break;
    }
    if (matched == continuation) {
      text.append(bytes.substr(i, continuation + 1));
    } else {
      text += kReplacement;  // the byte that broke the sequence starts the next one
    }
    // `next` stops at the breaking byte. For example, E0 80 80 fails at its first continuation
    // byte because E0 needs A0 or above; the E0 becomes one replacement, and each 80, read afresh
    // as a lead byte, becomes another, giving three.
    i = next;
  }
  return text;
}

std::size_t parse_content_length(std::string_view value) {
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  // An empty value or a lone "+" gives 0, "12a" also gives 0, and "+5" gives 5.
  if (value.empty()) return 0;
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  std::size_t length = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::size_t>(c - '0');
    // Comparing against (max - digit) / 10 before multiplying makes a length too large for size_t
    // become the maximum instead of wrapping to a small number.
    length = length > (kLargest - digit) / 10 ? kLargest : length * 10 + digit;
  }
  return length;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    // Any unlisted code keeps its number on the status line but gets this phrase.
    default:
      return "Internal Server Error";
  }
}

std::string format_response_head(const Response& response) {
  std::string head = "HTTP/1.1 ";
  head += std::to_string(response.status);
  head += ' ';
  head += reason_phrase(response.status);
  head += "\r\nContent-Type: ";
  head += response.content_type.empty() ? std::string_view("text/plain")
                                        : std::string_view(response.content_type);
  head += "\r\nContent-Length: ";
  // Counts the shared pieces too, so the announced length matches what whole_body would produce.
  head += std::to_string(response.body_size());
  head += "\r\nCache-Control: ";
  head += response.cache_control;
  head += "\r\n";
  // Extra headers come after the fixed ones and are not checked against them.
  for (const auto& [name, value] : response.headers) {
    head += name;
    head += ": ";
    head += value;
    head += "\r\n";
  }
  // Every answer closes the connection, matching the single request read per connection.
  head += "Connection: close\r\n\r\n";
  return head;
}

}  // namespace quaivex::http
