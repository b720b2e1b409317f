#include "wifi/wifi_runtime.h"

namespace quaivex::wifi {

boost::json::object WifiRuntime::status() const {
  const bool actif = running();
  std::lock_guard lock(mutex_);
  boost::json::array sessions;
  boost::json::object status;
  status["actif"] = actif;
  status["ip"] = state_.ip;
  status["port"] = state_.port;
  status["url_base"] = actif ? "http://" + state_.ip + ":" + std::to_string(state_.port) : std::string();
  status["sessions"] = std::move(sessions);
  status["revision"] = state_.revision;
  return status;
}

}  // namespace quaivex::wifi
