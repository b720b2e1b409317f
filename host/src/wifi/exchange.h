#pragma once

#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wifi/api_answer.h"
#include "wifi/published_content.h"
#include "wifi/sharing_state.h"

namespace quaivex::wifi {

// The owner's snapshot text, parsed into one arena of its own: its tables live and die together (the
// next push replaces them all), so freeing node by node would be wasted work. A table leaves the arena
// (is copied to the ordinary heap) on its first change; the arena is freed when its last table goes.
boost::json::value parse_snapshot(std::string_view text, boost::system::error_code& error);

// Takes the owner's pushed data. Accounts and invitations changed on the server side since the last
// pull are kept; mutations not yet pulled are laid over the new tables so no device loses sight of them.
// The content version rises only when what collaborators read differs.
void apply_snapshot(SharingState& state, boost::json::value snapshot);

// The five module tables: the only ones collaborators may change.
inline constexpr std::array<std::string_view, 5> kBusinessTables = {
    "dossiers_transit", "baremes_transit", "factures_transit", "repertoire_transit", "caisse_transit"};
bool is_business_table(std::string_view table);

// Versions stay below the largest integer a browser holds exactly, so `version + 1` never overflows.
inline constexpr std::int64_t kLargestRecordVersion = 9'007'199'254'740'991;

// A collaborator's change, checked and stamped but not yet applied: it reaches the state file first, so
// an accepted change never lives in memory only.
struct MutationPlan {
  std::string table;
  std::string id;
  std::string op_uuid;
  boost::json::object pending;    // as the owner's pull hands it over, the stamped record inside an upsert
  boost::json::object tombstone;  // a delete's
  bool is_upsert() const { return pending.contains("record"); }
};

// Checks a collaborator's change in order: role, parameters, table, idempotence, then version. A refusal
// or an idempotent repeat comes back as the answer. `account` is the signed-in account as authentication
// returned it.
std::variant<MutationPlan, ApiAnswer> plan_mutation(const SharingState& state,
                                                    const boost::json::object& account,
                                                    const boost::json::object& body, std::int64_t now_ms);
// Applies a planned change and answers it.
ApiAnswer apply_mutation(SharingState& state, MutationPlan plan);

// Adds an accepted operation; an upsert keeps only the newest kAppliedOpUuidsKept.
void remember_op_uuid(std::deque<std::string>& applied, const std::string& op_uuid, bool trim);

// Lays the pending mutations (restored from the state file) over the tables.
void restore_pending_mutations(SharingState& state);

// Takes the pending mutations out, with the accounts and invitations changed since the last pull.
boost::json::object pull(SharingState& state, std::int64_t now_ms);

// The content collaborators read now, ready to be made into answers outside the lock: its tables are
// shared, not copied.
std::shared_ptr<const PublishedContent> publish(const SharingState& state, std::string_view run);

}  // namespace quaivex::wifi
