#pragma once

#include <atomic>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quaivex::wifi {

// The host's single sharing state. The running flag lives outside the lock so that a stop never waits
// for a request in progress; everything else is guarded by one mutex.
class WifiRuntime {
 public:
  WifiRuntime() = default;
  WifiRuntime(const WifiRuntime&) = delete;
  WifiRuntime& operator=(const WifiRuntime&) = delete;

  // {"actif", "ip", "port", "url_base", "sessions", "revision"}
  boost::json::object status() const;

  // Clears the running flag only; the listener notices it and ends on its own.
  void request_stop() noexcept { running_.store(false); }
  bool running() const noexcept { return running_.load(); }

 private:
  struct State {
    std::string app_nom = "KORVEL";
    std::string app_version = "1.2.0";
    std::string identifiant_paquet = "com.korvel.app";
    std::vector<boost::json::object> comptes;
    std::vector<boost::json::object> invitations;
    std::vector<boost::json::object> tombstones;
    std::vector<boost::json::object> sessions;
    std::vector<boost::json::object> mutations;
    std::vector<std::string> applied_op_uuids;
    std::string ip = "127.0.0.1";
    boost::json::value structure = boost::json::object();
    std::map<std::string, std::vector<boost::json::object>> tables;
    std::uint64_t revision = 1;
    std::uint16_t port = 47820;
    bool comptes_changed = false;
    bool invitations_changed = false;
  };

  std::atomic<bool> running_{false};
  mutable std::mutex mutex_;
  State state_;
};

}  // namespace quaivex::wifi
