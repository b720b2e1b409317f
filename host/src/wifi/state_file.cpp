/*
 * Turns the sharing state into the text of its state file and reads such text back. Writing
 * serializes each session as its public record plus token digest, then the applied operation
 * identifiers and the revision, and appends the pending mutations to that object by hand. Given an
 * accepted plan, it writes the state as it will be once that change is applied, without touching
 * the state itself. Loading replaces the sessions, applied identifiers and mutations with the
 * entries of the file that pass their checks, and never lowers the revision.
 */
#include "wifi/state_file.h"

#include <algorithm>
#include <boost/json.hpp>

#include "core/name_cleaning.h"
#include "wifi/exchange.h"
#include "wifi/json_values.h"
#include "wifi/sessions.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

// True only for exactly `length` characters drawn from 0-9 and a-f, so an uppercase digest such as
// "AB12…" fails.
bool is_lower_hex(std::string_view text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The state file holds the public session record plus the token's digest, never the token itself.
json::object stored_session(const Session& session) {
  json::object stored = session_record(session);
  stored["token_sha256"] = session.token_sha256;
  return stored;
}

// A stored session that is still worth keeping; nullopt for revoked, expired or digest-less ones.
std::optional<Session> live_session(const json::value& value, std::int64_t now_ms) {
  if (!value.is_object()) return std::nullopt;
  const json::object& stored = value.get_object();
  const auto expires = whole_number(stored, "expire_le_ms");
  // A session with no whole-number expiry is dropped like a revoked one, and an expiry equal to
  // now already counts as expired; idleness is not checked here but left to Session::active_at.
  if (is_true(stored, "revoquee") || !expires || *expires <= now_ms) return std::nullopt;
  Session session;
  session.token_sha256 = text_or(stored, "token_sha256");
  // A digest that is not 64 lowercase hex characters could never equal a computed SHA-256, so the
  // session is not kept.
  if (!is_lower_hex(session.token_sha256, 64)) return std::nullopt;
  session.session_id = text_or(stored, "session_id");
  session.compte_id = text_or(stored, "compte_id");
  session.identifiant = text_or(stored, "identifiant");
  session.nom_complet = text_or(stored, "nom_complet");
  session.role = text_or(stored, "role");
  session.device_label = text_or(stored, "device_label");
  session.cree_le_ms = whole_number(stored, "cree_le_ms").value_or(0);
  session.derniere_activite_ms = whole_number(stored, "derniere_activite_ms").value_or(0);
  session.expire_le_ms = *expires;
  return session;
}

// A stored pending mutation the pull can hand over as it is: an upsert with its record, or a delete.
bool is_pending_mutation(const json::value& value) {
  if (!value.is_object()) return false;
  const json::object& mutation = value.get_object();
  // Every mutation needs an op_uuid and a business table; any type other than "delete" or "upsert"
  // is rejected.
  if (text_or(mutation, "op_uuid").empty() || !is_business_table(text_or(mutation, "table"))) return false;
  const std::string type = text_or(mutation, "type");
  if (type == "delete") return !text_or(mutation, "id").empty();
  const json::object* record = object_member(mutation, "record");
  return type == "upsert" && record != nullptr && !text_or(*record, "id").empty();
}

}  // namespace

std::filesystem::path state_file_path(const std::filesystem::path& data_home,
                                      std::string_view identifiant_paquet) {
  return data_home / "KORVEL" / clean_name(identifiant_paquet, "com.korvel.app") / "wifi_state.json";
}

std::string state_file_text(const SharingState& state, const MutationPlan* accepted) {
  json::array sessions;
  for (const Session& session : state.sessions) sessions.push_back(stored_session(session));
  // Works on a copy, so only the written text shows the op_uuid that the accepted change would
  // add.
  std::deque<std::string> applied_op_uuids = state.applied_op_uuids;
  if (accepted != nullptr) remember_op_uuid(applied_op_uuids, accepted->op_uuid, accepted->is_upsert());
  json::array applied;
  for (const std::string& op_uuid : applied_op_uuids) applied.push_back(json::string(op_uuid));
  // The revision is written one higher with an accepted plan, matching the raise that every
  // applied mutation makes.
  std::string text = json::serialize(json::object{{"sessions", std::move(sessions)},
                                                  {"applied_op_uuids", std::move(applied)},
                                                  {"revision", state.revision + (accepted ? 1 : 0)}});
  // The pending mutations are written as they are, without a copy into one big value.
  text.pop_back();
  text += R"(,"mutations":[)";
  // Empty before the first mutation and a comma afterwards, so the list never starts with a comma.
  const char* separator = "";
  for (const json::value& mutation : state.mutations) {
    text += separator;
    text += json::serialize(mutation);
    separator = ",";
  }
  // The accepted change goes last, after every mutation already pending.
  if (accepted != nullptr) {
    text += separator;
    text += json::serialize(accepted->pending);
  }
  text += "]}";
  return text;
}

void load_state_file_text(SharingState& state, std::string_view text, std::int64_t now_ms) {
  boost::system::error_code error;
  const json::value parsed = json::parse(text, error);
  // Unreadable text returns before anything is cleared, so the state keeps what it had.
  if (error || !parsed.is_object()) return;
  const json::object& file = parsed.get_object();

  // Once the text parses, each list is replaced: a missing or non-array key leaves that list
  // empty.
  state.sessions.clear();
  if (const auto* sessions = file.if_contains("sessions"); sessions != nullptr && sessions->is_array()) {
    for (const json::value& value : sessions->get_array()) {
      if (auto session = live_session(value, now_ms)) state.sessions.push_back(std::move(*session));
    }
  }
  state.applied_op_uuids.clear();
  if (const auto* applied = file.if_contains("applied_op_uuids"); applied != nullptr && applied->is_array()) {
    for (const json::value& value : applied->get_array()) {
      if (value.is_string()) state.applied_op_uuids.emplace_back(value.get_string());
    }
  }
  state.mutations.clear();
  if (const auto* mutations = file.if_contains("mutations"); mutations != nullptr && mutations->is_array()) {
    for (const json::value& value : mutations->get_array()) {
      if (is_pending_mutation(value)) state.mutations.emplace_back(value.get_object());
    }
  }
  if (const auto* revision = file.if_contains("revision"); revision != nullptr) {
    // A positive whole number is taken; a uint64 that whole_number does not give is taken too;
    // zero, negatives and other values are ignored. std::max keeps a larger current revision, so
    // state 5 with file 3 stays 5.
    if (const auto stored = whole_number(revision); stored && *stored > 0) {
      state.revision = std::max(state.revision, static_cast<std::uint64_t>(*stored));
    } else if (revision->is_uint64()) {
      state.revision = std::max(state.revision, revision->get_uint64());
    }
  }
}

}  // namespace quaivex::wifi
