#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "wifi/sharing_state.h"

namespace quaivex::wifi {

// <data home>/KORVEL/<cleaned package identifier>/wifi_state.json
std::filesystem::path state_file_path(const std::filesystem::path& data_home,
                                      std::string_view identifiant_paquet);

// {"sessions": [...], "applied_op_uuids": [...], "revision": n}; sessions carry their token's digest,
// never the token.
std::string state_file_text(const SharingState& state);

// Takes the live sessions, the applied operations and a larger revision from a file's text; anything
// unreadable changes nothing.
void load_state_file_text(SharingState& state, std::string_view text, std::int64_t now_ms);

// Writes a private file (mode 0600) through a temporary file and a rename, so a crash of the host leaves
// either the old content or the new, never a mix. No fsync: the file is rewritten at every accepted
// change under the sharing lock, and after a power cut an unreadable file only means fresh sign-ins.
// Missing folders are created. False on any failure.
bool write_private_file_atomically(const std::filesystem::path& path, std::string_view content);

}  // namespace quaivex::wifi
