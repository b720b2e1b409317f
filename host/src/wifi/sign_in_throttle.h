#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quaivex::wifi {

// Slows down guessing of PINs and passwords over the network. Failed sign-ins are counted per identifier
// and per client address; after a few free attempts each further failure closes that key for a delay
// that doubles every time, so a six-digit PIN would take years to find online.
class SignInThrottle {
 public:
  static constexpr int kFreeFailures = 5;
  static constexpr std::int64_t kFirstDelayMs = 30'000;
  static constexpr std::int64_t kLongestDelayMs = 3'600'000;

  // How long the caller must still wait, or nullopt when it may try now.
  std::optional<std::int64_t> wait_for(std::string_view identifiant, std::string_view address,
                                       std::int64_t now_ms) const;
  // An empty identifier counts against the address only (unknown identifiers are not worth tracking).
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

// "Trop de tentatives de connexion échouées. Réessayez dans 30 secondes."
std::string throttle_message(std::int64_t wait_ms);

}  // namespace quaivex::wifi
