#pragma once

namespace quaivex {

// The user's request to stop a run without a window: Ctrl+C or SIGTERM on Linux, Ctrl+C, Ctrl+Break
// or closing the console on Windows. Create it before any thread starts: on Linux every thread must
// inherit the blocked signals so that only wait() receives them.
class StopRequest {
 public:
  StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // Blocks until the request arrives.
  void wait();
};

}  // namespace quaivex
