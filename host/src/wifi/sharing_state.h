#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "wifi/content_versions.h"

namespace quaivex::wifi {

inline constexpr std::int64_t kSessionLifetimeMs = 86'400'000;
inline constexpr std::int64_t kSessionIdleLimitMs = 300'000;
inline constexpr std::size_t kAppliedOpUuidsKept = 1000;

// A collaborator's session. The bearer token itself is never kept: only its SHA-256, so neither memory
// dumps nor the state file give a usable token. `session_id` is a separate, non-secret handle by which
// the owner's application lists and revokes sessions.
struct Session {
  std::string session_id;
  std::string token_sha256;
  std::string compte_id;
  std::string identifiant;
  std::string nom_complet;
  std::string role;
  std::string device_label;
  std::int64_t cree_le_ms = 0;
  std::int64_t derniere_activite_ms = 0;
  std::int64_t expire_le_ms = 0;
  bool revoquee = false;

  bool active_at(std::int64_t now_ms) const {
    return !revoquee && expire_le_ms > now_ms && now_ms - derniere_activite_ms <= kSessionIdleLimitMs;
  }
};

// One business table of the owner's snapshot. The list is shared with answers still being written outside
// the lock, so it is never changed while shared: a change first copies it (copy on write).
struct SharedTable {
  std::string name;
  std::shared_ptr<boost::json::value> records;  // a list, unless the owner sent something else
};

// Everything of the sharing state that one lock guards. Accounts, invitations, tombstones and records
// stay JSON as the owner's application sent them, so their fields and key order survive untouched.
struct SharingState {
  std::string app_nom = "KORVEL";
  std::string app_version = "1.2.0";
  std::string identifiant_paquet = "com.korvel.app";
  boost::json::array comptes;
  boost::json::array invitations;
  boost::json::array tombstones;
  std::vector<Session> sessions;
  boost::json::array mutations;
  std::deque<std::string> applied_op_uuids;
  std::string ip = "127.0.0.1";
  boost::json::value structure = boost::json::object();
  std::vector<SharedTable> tables;  // in the owner's order
  std::uint64_t revision = 1;       // raised by every push and mutation
  ContentHistory content;           // raised only when what collaborators read changes
  std::uint16_t port = 47820;
  bool comptes_changed = false;
  bool invitations_changed = false;
};

}  // namespace quaivex::wifi
