/*
 * Console control events set a manual-reset event, created once on first use, and wait() blocks on
 * that event.
 */
#include <windows.h>

#include "platform/stop_request.h"

namespace quaivex {
namespace {

HANDLE stop_event() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI on_console_event(DWORD) {
  ::SetEvent(stop_event());
  // Returning TRUE keeps the remaining handlers, including the default one, from running.
  return TRUE;
}

}  // namespace

StopRequest::StopRequest() {
  stop_event();
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void StopRequest::wait() {
  ::WaitForSingleObject(stop_event(), INFINITE);
}

}  // namespace quaivex
