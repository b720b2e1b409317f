#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quaivex::windows {

// The Windows API speaks UTF-16; the rest of the host speaks UTF-8. Invalid input becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The system's description of a Win32 error code, as UTF-8 without the trailing line break.
std::string describe_error(unsigned long code);

// Win32 error codes (GetLastError) as std::error_code, described by the system as above.
const std::error_category& error_category();

}  // namespace quaivex::windows
