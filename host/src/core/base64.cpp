#include "core/base64.h"

#include <cstdint>

namespace quaivex {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool is_skipped(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

}  // namespace

Result<std::string> decode_base64_tolerant(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t buffer = 0;
  int pending = 0;
  for (char c : text) {
    if (is_skipped(c)) continue;
    if (c == '=') break;
    const int value = sextet(c);
    if (value < 0) return Result<std::string>::failure("Caractère base64 invalide");
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    if (++pending == 4) {
      out.push_back(static_cast<char>((buffer >> 16) & 0xFF));
      out.push_back(static_cast<char>((buffer >> 8) & 0xFF));
      out.push_back(static_cast<char>(buffer & 0xFF));
      buffer = 0;
      pending = 0;
    }
  }
  // A last group of two characters holds one byte, of three characters two bytes; the low bits left over
  // are padding. A single leftover character holds no whole byte.
  if (pending == 2) {
    out.push_back(static_cast<char>((buffer >> 4) & 0xFF));
  } else if (pending == 3) {
    out.push_back(static_cast<char>((buffer >> 10) & 0xFF));
    out.push_back(static_cast<char>((buffer >> 2) & 0xFF));
  }
  return Result<std::string>::success(std::move(out));
}

}  // namespace quaivex
