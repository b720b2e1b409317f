#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "wifi/exchange.h"
#include "wifi/sharing_state.h"

namespace quaivex::wifi {

// <data home>/KORVEL/<cleaned package identifier>/wifi_state.json
std::filesystem::path state_file_path(const std::filesystem::path& data_home,
                                      std::string_view identifiant_paquet);

// {"sessions": [...], "applied_op_uuids": [...], "revision": n, "mutations": [...]}; sessions carry their
// token's digest, never the token; "mutations" are the changes accepted and not yet pulled. With
// `accepted`, the content the state will have once that change is applied.
std::string state_file_text(const SharingState& state, const MutationPlan* accepted = nullptr);

// Takes the live sessions, the applied operations, the pending mutations and a larger revision from a
// file's text; anything unreadable changes nothing. The caller lays the mutations over the tables.
void load_state_file_text(SharingState& state, std::string_view text, std::int64_t now_ms);

}  // namespace quaivex::wifi
