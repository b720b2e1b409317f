#include <windows.h>
// The shell and COM headers need the types of windows.h first.
#include <objbase.h>
#include <shellapi.h>

#include "platform/external_opener.h"
#include "platform/windows_text.h"

namespace quaivex {

std::string open_with_desktop(const std::string& target) {
  // Some shell handlers need COM on the calling thread; commands may run on any thread.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring file = windows::widen(target);
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  request.lpVerb = L"open";
  request.lpFile = file.c_str();
  request.nShow = SW_SHOWNORMAL;
  const bool started = ::ShellExecuteExW(&request) != FALSE;
  const DWORD error = started ? 0 : ::GetLastError();
  if (SUCCEEDED(com)) ::CoUninitialize();
  return started ? std::string() : windows::describe_error(error);
}

}  // namespace quaivex
