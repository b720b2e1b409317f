/*
 * Failures are kept per key in one map, with "id:" and "ip:" prefixes so an identifier never
 * collides with an address of the same text. record_failure counts against both keys, wait_for
 * reports the later block of the two, and record_success drops both. FailureBudget instead keeps
 * the times of recent failures from every client in a deque.
 */
#include "wifi/guess_throttle.h"

#include <algorithm>

namespace quaivex::wifi {
namespace {

// The scan in forget_stale is skipped until this many keys are tracked, so ordinary use never pays
// for it.
constexpr std::size_t kTrackedKeysBeforeCleanup = 4096;
constexpr std::int64_t kForgetAfterMs = 86'400'000;

std::string identifier_key(std::string_view identifiant) {
  return "id:" + std::string(identifiant);
}
std::string address_key(std::string_view address) {
  return "ip:" + std::string(address);
}

}  // namespace

std::optional<std::int64_t> GuessThrottle::wait_for(std::string_view identifiant, std::string_view address,
                                                    std::int64_t now_ms) const {
  std::int64_t until = 0;
  // Both keys are read, so a block on either the identifier or the address holds the caller back.
  for (const std::string& key : {identifier_key(identifiant), address_key(address)}) {
    const auto it = failures_.find(key);
    if (it != failures_.end()) until = std::max(until, it->second.blocked_until_ms);
  }
  if (until <= now_ms) return std::nullopt;
  return until - now_ms;
}

void GuessThrottle::record_failure(std::string_view identifiant, std::string_view address,
                                   std::int64_t now_ms) {
  forget_stale(now_ms);
  if (!identifiant.empty()) count_failure(identifier_key(identifiant), now_ms);
  count_failure(address_key(address), now_ms);
}

void GuessThrottle::record_success(std::string_view identifiant, std::string_view address) {
  failures_.erase(identifier_key(identifiant));
  failures_.erase(address_key(address));
}

void GuessThrottle::count_failure(const std::string& key, std::int64_t now_ms) {
  Failures& entry = failures_[key];
  ++entry.count;
  entry.last_ms = now_ms;
  if (entry.count >= kFreeFailures) {
    // With five free failures, the fifth closes the key for 30 s and each further one doubles it:
    // the sixth gives 60 s, the eleventh 30 000 << 6 = 1 920 000 ms, and the twelfth 3 840 000 ms,
    // which is cut to one hour. The cap of 20 doublings keeps the shift from overflowing.
    const int doublings = std::min(entry.count - kFreeFailures, 20);
    const std::int64_t delay = std::min(kFirstDelayMs << doublings, kLongestDelayMs);
    entry.blocked_until_ms = now_ms + delay;
  }
}

// Keeps the table small when someone sprays many addresses: keys idle for a day start afresh.
void GuessThrottle::forget_stale(std::int64_t now_ms) {
  if (failures_.size() < kTrackedKeysBeforeCleanup) return;
  // Only keys no longer blocked and idle for more than a day are removed, so cleanup never lifts a
  // live block.
  std::erase_if(failures_, [now_ms](const auto& entry) {
    return entry.second.blocked_until_ms <= now_ms && now_ms - entry.second.last_ms > kForgetAfterMs;
  });
}

std::optional<std::int64_t> FailureBudget::wait_for(std::int64_t now_ms) {
  forget_old(now_ms);
  if (failures_ms_.size() < allowed_) return std::nullopt;
  // Once the budget is spent, the wait lasts until the oldest kept failure leaves the window. With
  // three allowed, a 60 s window and failures at 0, 10 s and 20 s, a call at 30 s waits 30 000 ms.
  return failures_ms_.front() + window_ms_ - now_ms;
}

void FailureBudget::record_failure(std::int64_t now_ms) {
  forget_old(now_ms);
  failures_ms_.push_back(now_ms);
  while (failures_ms_.size() > allowed_) failures_ms_.pop_front();
}

void FailureBudget::forget_old(std::int64_t now_ms) {
  while (!failures_ms_.empty() && failures_ms_.front() + window_ms_ <= now_ms) failures_ms_.pop_front();
}

std::string throttle_message(std::string_view reason, std::int64_t wait_ms) {
  // Each step rounds up: 1 ms reads "1 seconde", 59 001 ms becomes 60 s and so "1 minute", and 61
  // 000 ms reads "2 minutes".
  const std::int64_t seconds = (wait_ms + 999) / 1000;
  std::string delay;
  if (seconds < 60) {
    delay = std::to_string(seconds) + (seconds > 1 ? " secondes" : " seconde");
  } else {
    const std::int64_t minutes = (seconds + 59) / 60;
    delay = std::to_string(minutes) + (minutes > 1 ? " minutes" : " minute");
  }
  return std::string(reason) + " Réessayez dans " + delay + ".";
}

}  // namespace quaivex::wifi
