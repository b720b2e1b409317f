#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/random.h"
#include "wifi/api_answer.h"
#include "wifi/guess_throttle.h"
#include "wifi/sharing_state.h"

namespace quaivex::wifi {

inline constexpr std::size_t kSessionsPerAccount = 8;

// The account without its salt and credential digests, as collaborators may see it.
boost::json::object public_account(const boost::json::object& account);

// The session as the owner's application sees it: everything but the token digest.
boost::json::object session_record(const Session& session);
boost::json::array active_session_records(const SharingState& state, std::int64_t now_ms);

// The client of a request: when, from where, and the source of new tokens.
struct RequestContext {
  std::int64_t now_ms = 0;
  std::string_view peer_address;
  const RandomSource& random;
};

// Every route that can be used to guess something, each slowed on its own failures.
struct GuessThrottles {
  static constexpr std::size_t kFailedJoinsPerWindow = 100;
  static constexpr std::int64_t kFailedJoinsWindowMs = 15 * 60'000;

  GuessThrottle sign_in;
  GuessThrottle join;
  GuessThrottle salt;
  FailureBudget failed_joins{kFailedJoinsPerWindow, kFailedJoinsWindowMs};
};

// Unknown identifiers count against the client's address.
ApiAnswer salt_route(const SharingState& state, GuessThrottle& throttle, std::string_view query,
                     const RequestContext& context);
// Unknown codes count against the client's address and against a budget shared by every client.
ApiAnswer join_route(SharingState& state, GuessThrottles& throttles, const boost::json::object& body,
                     const RequestContext& context);
// Keeps at most kSessionsPerAccount live sessions per account: the oldest give way to a new sign-in.
ApiAnswer sign_in_route(SharingState& state, GuessThrottle& throttle, const boost::json::object& body,
                        const RequestContext& context);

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
