#pragma once

#include <string>
#include <string_view>

#include "http/message.h"

namespace quaivex::wifi {

enum class ApiRoute { Info, Salt, Join, SignIn, Logout, Snapshot, Mutate };
enum class RouteKind { Preflight, Api, StaticFile, MethodNotAllowed };

struct RouteMatch {
  RouteKind kind;
  ApiRoute api = ApiRoute::Info;  // meaningful for RouteKind::Api only
};

// Exact method and decoded path. An API path with the wrong method falls to the static files for GET
// and HEAD (so a GET of a POST route gets the application page) and to 405 for anything else.
RouteMatch match_route(std::string_view method, std::string_view path);

// The session token of an "authorization: Bearer <token>" header, or "".
std::string bearer_token(const http::Request& request);

}  // namespace quaivex::wifi
