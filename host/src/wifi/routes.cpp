/*
 * Maps a request's method and path to a route kind by an exact search of a fixed table, and pulls
 * the bearer token out of the authorization header.
 */
#include "wifi/routes.h"

#include "core/text.h"

namespace quaivex::wifi {
namespace {

struct ApiRouteEntry {
  std::string_view method;
  std::string_view path;
  ApiRoute route;
};

constexpr ApiRouteEntry kApiRoutes[] = {
    {"GET", "/api/wifi/info", ApiRoute::Info},       {"GET", "/api/wifi/salt", ApiRoute::Salt},
    {"POST", "/api/wifi/rejoindre", ApiRoute::Join}, {"POST", "/api/wifi/login", ApiRoute::SignIn},
    {"POST", "/api/wifi/logout", ApiRoute::Logout},  {"GET", "/api/wifi/snapshot", ApiRoute::Snapshot},
    {"POST", "/api/wifi/mutate", ApiRoute::Mutate},
};

}  // namespace

RouteMatch match_route(std::string_view method, std::string_view path) {
  // Any OPTIONS request is a preflight, whatever its path.
  if (method == "OPTIONS") return {RouteKind::Preflight};
  for (const ApiRouteEntry& entry : kApiRoutes) {
    if (entry.method == method && entry.path == path) return {RouteKind::Api, entry.route};
  }
  if (method == "GET" || method == "HEAD") return {RouteKind::StaticFile};
  return {RouteKind::MethodNotAllowed};
}

std::string bearer_token(const http::Request& request) {
  const auto value = request.header("authorization");
  // Only the two spellings "Bearer " and "bearer " are accepted. Anything else, or a value that is
  // only spaces after the prefix, yields "".
  if (!value || value->size() < 7 || !(value->starts_with("Bearer ") || value->starts_with("bearer ")))
    return {};
  return std::string(trim(value->substr(7)));
}

}  // namespace quaivex::wifi
