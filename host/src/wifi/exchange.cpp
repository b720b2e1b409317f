#include "wifi/exchange.h"

#include <algorithm>

#include "wifi/json_values.h"
#include "wifi/sessions.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

bool has_id(const json::value& element, std::string_view id) {
  if (!element.is_object()) return false;
  const auto* value = element.get_object().if_contains("id");
  return value != nullptr && value->is_string() && value->get_string() == id;
}

// The table's list, created empty when missing. A non-list entry cannot hold records, so it is replaced.
json::array& table_list(json::object& tables, std::string_view table) {
  json::value& entry = tables[table];
  if (!entry.is_array()) entry = json::array();
  return entry.get_array();
}

void upsert_into(json::array& records, std::string_view id, const json::object& record) {
  const auto existing =
      std::find_if(records.begin(), records.end(), [&](const json::value& e) { return has_id(e, id); });
  if (existing != records.end()) {
    *existing = record;
  } else {
    records.push_back(record);
  }
}

void remove_id(json::array& records, std::string_view id) {
  records.erase(
      std::remove_if(records.begin(), records.end(), [&](const json::value& e) { return has_id(e, id); }),
      records.end());
}

void lay_pending_mutations(json::object& tables, const json::array& mutations) {
  for (const json::value& value : mutations) {
    const json::object& mutation = value.get_object();
    const std::string table = text_or(mutation, "table");
    if (text_or(mutation, "type") == "upsert") {
      const json::object& record = mutation.at("record").get_object();
      upsert_into(table_list(tables, table), text_or(record, "id"), record);
    } else if (auto* records = tables.if_contains(table); records != nullptr && records->is_array()) {
      remove_id(records->get_array(), text_or(mutation, "id"));
    }
  }
}

void remove_tombstones(json::array& tombstones, std::string_view table, std::string_view id) {
  tombstones.erase(std::remove_if(tombstones.begin(), tombstones.end(),
                                  [&](const json::value& t) {
                                    return t.is_object() && text_or(t.get_object(), "table") == table &&
                                           text_or(t.get_object(), "id") == id;
                                  }),
                   tombstones.end());
}

void remember_op_uuid(SharingState& state, std::string op_uuid) {
  state.applied_op_uuids.push_back(std::move(op_uuid));
}

ApiAnswer accepted(SharingState& state, json::object mutation) {
  state.mutations.push_back(std::move(mutation));
  ++state.revision;
  ApiAnswer answer;
  answer.body["ok"] = true;
  answer.state_changed = true;
  return answer;
}

ApiAnswer upsert(SharingState& state, const json::object& body, const std::string& table,
                 const std::string& op_uuid, const std::string& author, std::int64_t now_ms) {
  const json::object* sent = object_member(body, "record");
  if (sent == nullptr) return refusal(400, "Enregistrement manquant.");
  const std::string id = text_or(*sent, "id");
  if (id.empty()) return refusal(400, "Identifiant d'enregistrement manquant.");
  const auto base = whole_number(body, "base_version");
  const bool force = is_true(body, "force");
  const std::string now = iso_utc(now_ms);

  json::array& records = table_list(state.tables, table);
  const auto existing =
      std::find_if(records.begin(), records.end(), [&](const json::value& e) { return has_id(e, id); });
  std::int64_t version = 1;
  std::string created = now;
  if (existing != records.end()) {
    const json::object& current_record = existing->get_object();
    const std::int64_t current = whole_number(current_record, "version_enregistrement").value_or(1);
    if (base && !force && *base < current) {
      ApiAnswer conflict = refusal(409, "Conflit de version : cette fiche a été modifiée ailleurs.");
      conflict.body["conflit"] = true;
      conflict.body["current"] = current_record;
      conflict.body["revision"] = state.revision;
      return conflict;
    }
    version = std::max(current, base.value_or(current)) + 1;
    created = text_or(current_record, "cree_le", now);
  }

  json::object record = *sent;
  record["version_enregistrement"] = version;
  record["op_uuid"] = op_uuid;
  record["cree_le"] = created;
  record["modifie_le"] = now;
  record["est_formation"] = false;
  if (existing != records.end()) {
    *existing = record;
  } else {
    records.push_back(record);
  }
  remove_tombstones(state.tombstones, table, id);
  remember_op_uuid(state, op_uuid);
  while (state.applied_op_uuids.size() > kAppliedOpUuidsKept) state.applied_op_uuids.pop_front();

  ApiAnswer answer = accepted(state, {{"op_uuid", op_uuid},
                                      {"type", "upsert"},
                                      {"table", table},
                                      {"record", record},
                                      {"utilisateur", author}});
  answer.body["record"] = std::move(record);
  answer.body["revision"] = state.revision;
  return answer;
}

ApiAnswer remove(SharingState& state, const json::object& body, const std::string& table,
                 const std::string& op_uuid, const std::string& author, std::int64_t now_ms) {
  const std::string id = text_or(body, "id");
  if (id.empty()) return refusal(400, "Identifiant à supprimer manquant.");
  if (auto* records = state.tables.if_contains(table); records != nullptr && records->is_array()) {
    remove_id(records->get_array(), id);
  }
  remove_tombstones(state.tombstones, table, id);
  state.tombstones.push_back(
      json::object{{"table", table}, {"id", id}, {"deleted_at", iso_utc(now_ms)}, {"deleted_by", author}});
  remember_op_uuid(state, op_uuid);

  ApiAnswer answer = accepted(
      state,
      {{"op_uuid", op_uuid}, {"type", "delete"}, {"table", table}, {"id", id}, {"utilisateur", author}});
  answer.body["revision"] = state.revision;
  return answer;
}

}  // namespace

void apply_snapshot(SharingState& state, json::value snapshot) {
  if (snapshot.is_object()) {
    json::object& incoming = snapshot.get_object();
    for (auto [key, field] :
         {std::pair{"app_nom", &state.app_nom}, std::pair{"app_version", &state.app_version},
          std::pair{"identifiant_paquet", &state.identifiant_paquet}}) {
      if (const auto* value = incoming.if_contains(key); value != nullptr && value->is_string()) {
        *field = std::string(value->get_string());
      }
    }
    if (auto* structure = incoming.if_contains("structure"); structure != nullptr && structure->is_object()) {
      state.structure = std::move(*structure);
    }
    if (auto* comptes = incoming.if_contains("comptes");
        !state.comptes_changed && comptes && comptes->is_array()) {
      state.comptes = std::move(comptes->get_array());
    }
    revoke_sessions_without_active_account(state);
    if (auto* invitations = incoming.if_contains("invitations");
        !state.invitations_changed && invitations && invitations->is_array()) {
      state.invitations = std::move(invitations->get_array());
    }
    if (auto* tables = incoming.if_contains("tables"); tables != nullptr && tables->is_object()) {
      json::object fresh = std::move(tables->get_object());
      lay_pending_mutations(fresh, state.mutations);
      state.tables = std::move(fresh);
    }
    if (auto* tombstones = incoming.if_contains("tombstones");
        tombstones != nullptr && tombstones->is_array()) {
      state.tombstones = std::move(tombstones->get_array());
    }
  }
  ++state.revision;
}

ApiAnswer mutate_route(SharingState& state, const json::object& account, const json::object& body,
                       std::int64_t now_ms) {
  const std::string role = text_or(account, "role", "lecteur");
  const std::string author = text_or(account, "identifiant", "collab");
  const std::string type = text_or(body, "type");
  const std::string table = text_or(body, "table");
  const std::string op_uuid = text_or(body, "op_uuid");

  if (role == "lecteur") return refusal(403, "Rôle Lecteur : accès strictement en lecture seule.");
  if (type == "delete" && role == "operateur") {
    return refusal(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  if (table.empty() || op_uuid.empty())
    return refusal(400, "Paramètres de mutation incomplets (table/op_uuid).");
  if (std::find(state.applied_op_uuids.begin(), state.applied_op_uuids.end(), op_uuid) !=
      state.applied_op_uuids.end()) {
    return ApiAnswer{200, {{"ok", true}, {"idempotent", true}, {"revision", state.revision}}, false};
  }
  if (type == "upsert") return upsert(state, body, table, op_uuid, author, now_ms);
  if (type == "delete") return remove(state, body, table, op_uuid, author, now_ms);
  return refusal(400, "Type de mutation inconnu.");
}

json::object pull(SharingState& state, std::int64_t now_ms) {
  json::object record;
  record["mutations"] = std::exchange(state.mutations, json::array());
  record["comptes_maj"] = state.comptes_changed ? json::value(state.comptes) : json::value(nullptr);
  record["invitations_maj"] =
      state.invitations_changed ? json::value(state.invitations) : json::value(nullptr);
  state.comptes_changed = false;
  state.invitations_changed = false;
  record["sessions"] = active_session_records(state, now_ms);
  record["revision"] = state.revision;
  return record;
}

std::string snapshot_answer(const SharingState& state, const json::object& account) {
  std::string text = R"({"ok":true,"revision":)";
  text += std::to_string(state.revision);
  text += R"(,"structure":)";
  text += json::serialize(state.structure);
  text += R"(,"compte":)";
  text += json::serialize(account);
  text += R"(,"tables":)";
  text += json::serialize(state.tables);
  text += R"(,"tombstones":)";
  text += json::serialize(state.tombstones);
  text += '}';
  return text;
}

}  // namespace quaivex::wifi
