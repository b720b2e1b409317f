#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wifi/api_answer.h"
#include "wifi/sharing_state.h"

namespace quaivex::wifi {

// The owner's snapshot text, parsed into one arena of its own: its tables live and die together (the
// next push replaces them all), so freeing node by node would be wasted work. A table leaves the arena
// (is copied to the ordinary heap) on its first change; the arena is freed when its last table goes.
boost::json::value parse_snapshot(std::string_view text, boost::system::error_code& error);

// Takes the owner's pushed data. Accounts and invitations changed on the server side since the last
// pull are kept; mutations not yet pulled are laid over the new tables so no device loses sight of them.
void apply_snapshot(SharingState& state, boost::json::value snapshot);

// A collaborator's change, checked in order: role, parameters, idempotence, then version.
// `account` is the signed-in account as authentication returned it.
ApiAnswer mutate_route(SharingState& state, const boost::json::object& account,
                       const boost::json::object& body, std::int64_t now_ms);

// Takes the pending mutations out, with the accounts and invitations changed since the last pull.
boost::json::object pull(SharingState& state, std::int64_t now_ms);

// What a collaborator's snapshot answer holds, taken under the lock. The tables are shared, not copied, so
// the answer can be written out after the lock is released.
struct SnapshotView {
  std::uint64_t revision = 0;
  boost::json::value structure;
  boost::json::object account;
  std::vector<SharedTable> tables;
  boost::json::array tombstones;
};
SnapshotView snapshot_view(const SharingState& state, boost::json::object account);

// {"ok": true, "revision", "structure", "compte", "tables", "tombstones"} as JSON text.
std::string snapshot_answer(const SnapshotView& view);

}  // namespace quaivex::wifi
