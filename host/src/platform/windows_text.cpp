/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls, each run twice (once to
 * measure, once to fill), and turns Win32 error codes into trimmed UTF-8 text that std::error_code
 * can also reach.
 */
#include "platform/windows_text.h"

#include <windows.h>

namespace quaivex::windows {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  // With a null buffer the call returns the number of UTF-16 units needed; because the length is
  // passed explicitly, no terminator is counted.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

std::string describe_error(unsigned long code) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text and store its address through
  // the cast pointer; LocalFree releases it.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "erreur système " + std::to_string(code);
  std::wstring text(buffer, length);
  ::LocalFree(buffer);
  // Strips the trailing line break and full stop, so "Access is denied.\r\n" becomes "Access is
  // denied".
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  return narrow(text);
}

namespace {

class Win32Category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "win32"; }
  std::string message(int code) const override { return describe_error(static_cast<unsigned long>(code)); }
};

}  // namespace

const std::error_category& error_category() {
  static const Win32Category category;
  return category;
}

}  // namespace quaivex::windows
