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

std::vector<SharedTable>::iterator find_table(std::vector<SharedTable>& tables, std::string_view name) {
  return std::find_if(tables.begin(), tables.end(), [&](const SharedTable& t) { return t.name == name; });
}

// The table's list, ready to change: created empty when missing, copied first when an answer still
// shares it or when it still lives in a snapshot's arena (which never gives memory back, so changes made
// there would pile up until the next push). A non-list entry cannot hold records, so it is replaced by an
// empty list. The use count is read under the sharing lock, where no new sharer can appear: a count of
// one means nobody else holds it.
json::array& writable_list(std::vector<SharedTable>& tables, std::string_view name) {
  auto table = find_table(tables, name);
  if (table == tables.end()) {
    tables.push_back({std::string(name), std::make_shared<json::value>(json::array())});
    table = std::prev(tables.end());
  }
  const bool in_arena = table->records->storage().get() != json::storage_ptr().get();
  if (table->records.use_count() > 1 || in_arena) {
    table->records = std::make_shared<json::value>(*table->records, json::storage_ptr());
  }
  if (!table->records->is_array()) *table->records = json::array();
  return table->records->get_array();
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

// Removes the records with this id from the table when it is a list holding any.
void remove_id(std::vector<SharedTable>& tables, std::string_view name, std::string_view id) {
  const auto table = find_table(tables, name);
  if (table == tables.end() || !table->records->is_array()) return;
  const json::array& shared = table->records->get_array();
  if (std::none_of(shared.begin(), shared.end(), [&](const json::value& e) { return has_id(e, id); })) return;
  json::array& records = writable_list(tables, name);
  records.erase(
      std::remove_if(records.begin(), records.end(), [&](const json::value& e) { return has_id(e, id); }),
      records.end());
}

void lay_pending_mutations(std::vector<SharedTable>& tables, const json::array& mutations) {
  for (const json::value& value : mutations) {
    const json::object& mutation = value.get_object();
    const std::string table = text_or(mutation, "table");
    if (text_or(mutation, "type") == "upsert") {
      const json::object& record = mutation.at("record").get_object();
      upsert_into(writable_list(tables, table), text_or(record, "id"), record);
    } else {
      remove_id(tables, table, text_or(mutation, "id"));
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

  json::array& records = writable_list(state.tables, table);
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
  remove_id(state.tables, table, id);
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

json::value parse_snapshot(std::string_view text, boost::system::error_code& error) {
  return json::parse(text, error, json::make_shared_resource<json::monotonic_resource>());
}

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
      std::vector<SharedTable> fresh;
      for (auto& [name, records] : tables->get_object()) {
        fresh.push_back({std::string(name), std::make_shared<json::value>(std::move(records))});
      }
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

SnapshotView snapshot_view(const SharingState& state, json::object account) {
  return SnapshotView{state.revision, state.structure, std::move(account), state.tables, state.tombstones};
}

std::string snapshot_answer(const SnapshotView& view) {
  std::string text = R"({"ok":true,"revision":)";
  text += std::to_string(view.revision);
  text += R"(,"structure":)";
  text += json::serialize(view.structure);
  text += R"(,"compte":)";
  text += json::serialize(view.account);
  text += R"(,"tables":{)";
  for (std::size_t i = 0; i < view.tables.size(); ++i) {
    if (i > 0) text += ',';
    text += json::serialize(json::string(view.tables[i].name));
    text += ':';
    text += json::serialize(*view.tables[i].records);
  }
  text += R"(},"tombstones":)";
  text += json::serialize(view.tombstones);
  text += '}';
  return text;
}

}  // namespace quaivex::wifi
