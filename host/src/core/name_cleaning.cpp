/*
 * Cleans text into one folder or file name in two passes. First, each ASCII byte is kept or
 * replaced by "_", and each multi-byte UTF-8 sequence becomes a single "_". Then spaces and dots
 * are trimmed from both ends, and an empty result or one still containing ".." yields the
 * fallback.
 */
#include "core/name_cleaning.h"

#include <cstdint>

namespace quaivex {
namespace {

bool is_kept_ascii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || c == '.';
}

// Length of the UTF-8 sequence starting with this byte; a stray continuation byte counts as one.
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string clean_name(std::string_view text, std::string_view fallback) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(is_kept_ascii(c) ? static_cast<char>(c) : '_');
      ++i;
      continue;
    }
    // One replacement per code point, so "é" becomes a single "_".
    std::size_t length = utf8_sequence_length(c);
    // Only bytes of the 10xxxxxx form are swallowed, and never past the end, so a truncated
    // sequence or one broken by an ASCII byte gives one "_" and the next byte is read afresh.
    std::size_t consumed = 1;
    while (consumed < length && i + consumed < text.size() &&
           (static_cast<unsigned char>(text[i + consumed]) & 0xC0) == 0x80) {
      ++consumed;
    }
    out.push_back('_');
    i += consumed;
  }

  // Only spaces can remain as white space after the first pass. For example, "../x" becomes ".._x"
  // there and then "_x" once its leading dots are trimmed.
  std::size_t begin = 0;
  std::size_t end = out.size();
  while (begin < end && is_white(out[begin])) ++begin;
  while (end > begin && is_white(out[end - 1])) --end;
  while (begin < end && out[begin] == '.') ++begin;
  while (end > begin && out[end - 1] == '.') --end;
  std::string cleaned = out.substr(begin, end - begin);

  if (cleaned.empty() || cleaned.find("..") != std::string::npos) return std::string(fallback);
  return cleaned;
}

}  // namespace quaivex
