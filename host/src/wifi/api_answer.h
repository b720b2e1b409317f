#pragma once

#include <boost/json.hpp>
#include <string_view>

namespace quaivex::wifi {

// What a sharing route decided, before it becomes an HTTP answer.
struct ApiAnswer {
  int status = 200;
  boost::json::object body;
  bool state_changed = false;  // sessions or applied operations changed: rewrite the state file
};

// {"ok": false, "erreur": message}
inline ApiAnswer refusal(int status, std::string_view message) {
  return ApiAnswer{status, {{"ok", false}, {"erreur", message}}, false};
}

}  // namespace quaivex::wifi
