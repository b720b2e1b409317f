/*
 * Blocks SIGINT and SIGTERM in the constructing thread, so threads created afterwards inherit the
 * mask, and waits for either signal synchronously with sigwait rather than through a handler.
 */
#include <pthread.h>
#include <signal.h>

#include "platform/stop_request.h"

namespace quaivex {
namespace {

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

StopRequest::StopRequest() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void StopRequest::wait() {
  const sigset_t signals = stop_signals();
  int received = 0;
  sigwait(&signals, &received);
}

}  // namespace quaivex
