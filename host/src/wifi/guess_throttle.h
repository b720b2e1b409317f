#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quaivex::wifi {

// Slows down guessing over the network (PINs and passwords, invitation codes, identifiers). Failures are
// counted per identifier and per client address; after a few free attempts each further failure closes
// that key for a delay that doubles every time, so a six-digit PIN would take years to find online.
class GuessThrottle {
 public:
  static constexpr int kFreeFailures = 5;
  static constexpr std::int64_t kFirstDelayMs = 30'000;
  static constexpr std::int64_t kLongestDelayMs = 3'600'000;

  // How long the caller must still wait, or nullopt when it may try now.
  std::optional<std::int64_t> wait_for(std::string_view identifiant, std::string_view address,
                                       std::int64_t now_ms) const;
  // An empty identifier counts against the address only (unknown identifiers are not worth tracking, and
  // routes without one throttle by address alone).
  void record_failure(std::string_view identifiant, std::string_view address, std::int64_t now_ms);
  void record_success(std::string_view identifiant, std::string_view address);

 private:
  struct Failures {
    int count = 0;
    std::int64_t last_ms = 0;
    std::int64_t blocked_until_ms = 0;
  };
  void count_failure(const std::string& key, std::int64_t now_ms);
  void forget_stale(std::int64_t now_ms);

  std::map<std::string, Failures, std::less<>> failures_;
};

// A number of failures all clients together may make within a sliding window; once spent, everyone waits
// until the oldest failure leaves the window. Holds off a guesser who spreads over many addresses.
class FailureBudget {
 public:
  FailureBudget(std::size_t allowed, std::int64_t window_ms) : allowed_(allowed), window_ms_(window_ms) {}

  std::optional<std::int64_t> wait_for(std::int64_t now_ms);
  void record_failure(std::int64_t now_ms);

 private:
  void forget_old(std::int64_t now_ms);

  std::size_t allowed_;
  std::int64_t window_ms_;
  std::deque<std::int64_t> failures_ms_;
};

inline constexpr std::string_view kTooManySignIns = "Trop de tentatives de connexion échouées.";
inline constexpr std::string_view kTooManyCodes = "Trop de codes d'invitation erronés.";
inline constexpr std::string_view kTooManyCodesEverywhere =
    "Trop de codes d'invitation erronés sur le réseau de l'équipe.";
inline constexpr std::string_view kTooManyUnknownIdentifiers = "Trop d'identifiants inconnus demandés.";

// reason + " Réessayez dans 30 secondes."
std::string throttle_message(std::string_view reason, std::int64_t wait_ms);

}  // namespace quaivex::wifi
