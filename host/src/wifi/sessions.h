#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/random.h"
#include "wifi/api_answer.h"
#include "wifi/sharing_state.h"
#include "wifi/sign_in_throttle.h"

namespace quaivex::wifi {

// The account without its salt and credential digests, as collaborators may see it.
boost::json::object public_account(const boost::json::object& account);

// The session as the owner's application sees it: everything but the token digest.
boost::json::object session_record(const Session& session);
boost::json::array active_session_records(const SharingState& state, std::int64_t now_ms);

ApiAnswer salt_route(const SharingState& state, std::string_view query);
ApiAnswer join_route(SharingState& state, const boost::json::object& body, std::int64_t now_ms);

struct SignInContext {
  std::int64_t now_ms = 0;
  std::string_view peer_address;
  const RandomSource& random;
};
ApiAnswer sign_in_route(SharingState& state, SignInThrottle& throttle, const boost::json::object& body,
                        const SignInContext& context);

// Revokes every session of this bearer token; answers {"ok": true} whatever the token.
ApiAnswer logout_route(SharingState& state, std::string_view token);

// The owner's revocation: by session handle, or by token. True when a session was found.
bool revoke_session(SharingState& state, std::string_view handle_or_token);

// Marks the sessions of accounts that are gone or no longer active.
void revoke_sessions_without_active_account(SharingState& state);

// The signed-in account (without secrets) of an accepted request, or the 401 refusal.
std::variant<boost::json::object, ApiAnswer> authenticate(SharingState& state, std::string_view token,
                                                          std::int64_t now_ms);

}  // namespace quaivex::wifi
