/*
 * Maintains the shared content that collaborators read and change. apply_snapshot takes in a
 * pushed snapshot; plan_mutation checks a request against role, table and operation ids already
 * applied; apply_mutation lays the planned change into the tables and tombstones. Each applied
 * mutation is also queued in state.mutations and replayed over later snapshots until pull hands
 * the queue over. Content changes go to the content history, so version tags move only when
 * content differs, while the revision rises on every snapshot and mutation. Writes to a table list
 * go through writable_list, which copies a list that others hold.
 */
#include "wifi/exchange.h"

#include <algorithm>

#include "wifi/json_values.h"
#include "wifi/sessions.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

// Only an object whose id member is a string equal to `id` matches; a numeric id never does.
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
  // A value whose storage is not the default resource lives in an arena, such as the monotonic
  // resource used by parse_snapshot; comparing resource pointers tells the two apart.
  const bool in_arena = table->records->storage().get() != json::storage_ptr().get();
  if (table->records.use_count() > 1 || in_arena) {
    // The copy uses the default storage, so the new list is held by this table alone and lives
    // outside any arena.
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
  // Checking the shared list first avoids copying a table when there is nothing to remove.
  if (std::none_of(shared.begin(), shared.end(), [&](const json::value& e) { return has_id(e, id); })) return;
  json::array& records = writable_list(tables, name);
  records.erase(
      std::remove_if(records.begin(), records.end(), [&](const json::value& e) { return has_id(e, id); }),
      records.end());
}

// Replays the queued mutations over the tables in the order they were applied; any type other than
// upsert is treated as a delete.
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

const json::object* find_record(const std::vector<SharedTable>& tables, std::string_view table_name,
                                std::string_view id) {
  const auto table =
      std::find_if(tables.begin(), tables.end(), [&](const SharedTable& t) { return t.name == table_name; });
  if (table == tables.end() || !table->records->is_array()) return nullptr;
  const json::array& records = table->records->get_array();
  const auto found =
      std::find_if(records.begin(), records.end(), [&](const json::value& e) { return has_id(e, id); });
  return found == records.end() ? nullptr : &found->get_object();
}

// What a role may change; unknown roles, and roles spelled otherwise, may change nothing.
struct Rights {
  bool write = false;
  bool remove = false;
};

// "proprietaire" and "gestionnaire" may write and delete, while "operateur" may only write.
Rights rights_of(std::string_view role) {
  if (role == "proprietaire" || role == "gestionnaire") return {true, true};
  if (role == "operateur") return {true, false};
  return {};
}

std::variant<MutationPlan, ApiAnswer> plan_upsert(const SharingState& state, const json::object& body,
                                                  MutationPlan plan, const std::string& author,
                                                  std::int64_t now_ms) {
  const json::object* sent = object_member(body, "record");
  if (sent == nullptr) return refusal(400, "Enregistrement manquant.");
  plan.id = text_or(*sent, "id");
  if (plan.id.empty()) return refusal(400, "Identifiant d'enregistrement manquant.");
  // base_version is optional; when present it must lie in [0, kLargestRecordVersion).
  const auto base = whole_number(body, "base_version");
  if (base && (*base < 0 || *base >= kLargestRecordVersion)) return refusal(400, "Version de base invalide.");
  const bool force = is_true(body, "force");
  const std::string now = iso_utc(now_ms);

  std::int64_t version = 1;
  std::string created = now;
  if (const json::object* existing = find_record(state.tables, plan.table, plan.id)) {
    const json::object& current_record = *existing;
    const std::int64_t current = whole_number(current_record, "version_enregistrement").value_or(1);
    // A conflict needs a base older than the stored version and no force flag: with stored 5 and
    // base 3 the request is refused with 409 and the current record is sent; base 5, or force,
    // lets it pass.
    if (base && !force && *base < current) {
      ApiAnswer conflict = refusal(409, "Conflit de version : cette fiche a été modifiée ailleurs.");
      conflict.body["conflit"] = true;
      conflict.body["current"] = current_record;
      conflict.body["revision"] = state.revision;
      return conflict;
    }
    // The new version is one past the larger of the stored version and the base, so stored 5 with
    // base 7 gives 8; a new record always starts at 1.
    const std::int64_t larger = std::max(current, base.value_or(current));
    if (larger >= kLargestRecordVersion) return refusal(400, "Version de base invalide.");
    version = larger + 1;
    // The creation time is kept from the stored record, falling back to now when it has none.
    created = text_or(current_record, "cree_le", now);
  }

  // The sent record is copied, and the host then overwrites its bookkeeping fields, so any values
  // the client sent there are ignored.
  json::object record = *sent;
  record["version_enregistrement"] = version;
  record["op_uuid"] = plan.op_uuid;
  record["cree_le"] = created;
  record["modifie_le"] = now;
  record["est_formation"] = false;
  plan.pending = {{"op_uuid", plan.op_uuid},
                  {"type", "upsert"},
                  {"table", plan.table},
                  {"record", std::move(record)},
                  {"utilisateur", author}};
  return plan;
}

std::variant<MutationPlan, ApiAnswer> plan_delete(const json::object& body, MutationPlan plan,
                                                  const std::string& author, std::int64_t now_ms) {
  // A delete is planned even when no record has this id; apply_mutation still writes its
  // tombstone.
  plan.id = text_or(body, "id");
  if (plan.id.empty()) return refusal(400, "Identifiant à supprimer manquant.");
  plan.tombstone = {
      {"table", plan.table}, {"id", plan.id}, {"deleted_at", iso_utc(now_ms)}, {"deleted_by", author}};
  plan.pending = {{"op_uuid", plan.op_uuid},
                  {"type", "delete"},
                  {"table", plan.table},
                  {"id", plan.id},
                  {"utilisateur", author}};
  return plan;
}

}  // namespace

// Parses into a monotonic arena shared by the resulting value, so its allocations are released
// together, not one by one; writable_list copies a list out of it before editing.
json::value parse_snapshot(std::string_view text, boost::system::error_code& error) {
  return json::parse(text, error, json::make_shared_resource<json::monotonic_resource>());
}

void apply_snapshot(SharingState& state, json::value snapshot) {
  // What collaborators read is replaced only where it differs, so an identical push keeps the content
  // version (and the bytes already made from it).
  ContentChange change;
  if (snapshot.is_object()) {
    json::object& incoming = snapshot.get_object();
    // Only string values replace these three fields; a missing or non-string value leaves the old
    // one.
    for (auto [key, field] :
         {std::pair{"app_nom", &state.app_nom}, std::pair{"app_version", &state.app_version},
          std::pair{"identifiant_paquet", &state.identifiant_paquet}}) {
      if (const auto* value = incoming.if_contains(key); value != nullptr && value->is_string()) {
        *field = std::string(value->get_string());
      }
    }
    if (auto* structure = incoming.if_contains("structure");
        structure != nullptr && structure->is_object() && *structure != state.structure) {
      state.structure = std::move(*structure);
      change.structure = true;
    }
    // While comptes_changed is set (pull clears it), the accounts already held win over the pushed
    // list.
    if (auto* comptes = incoming.if_contains("comptes");
        !state.comptes_changed && comptes && comptes->is_array() && comptes->get_array() != state.comptes) {
      state.comptes = std::move(comptes->get_array());
      change.accounts = true;
    }
    // Sessions are checked against the accounts now held, whichever list that turned out to be.
    revoke_sessions_without_active_account(state);
    // Invitations follow the same rule but are not compared, so they never move the content
    // version.
    if (auto* invitations = incoming.if_contains("invitations");
        !state.invitations_changed && invitations && invitations->is_array()) {
      state.invitations = std::move(invitations->get_array());
    }
    if (auto* tables = incoming.if_contains("tables"); tables != nullptr && tables->is_object()) {
      std::vector<SharedTable> fresh;
      for (auto& [name, records] : tables->get_object()) {
        fresh.push_back({std::string(name), std::make_shared<json::value>(std::move(records))});
      }
      // Mutations not yet pulled are replayed over the pushed tables before comparing, so they
      // stay in what collaborators read.
      lay_pending_mutations(fresh, state.mutations);
      const ContentChange tables_change = compare_tables(state.tables, fresh);
      if (!tables_change.empty()) {
        state.tables = std::move(fresh);
        change.add(tables_change);
      }
    }
    if (auto* tombstones = incoming.if_contains("tombstones");
        tombstones != nullptr && tombstones->is_array()) {
      ContentChange tombstones_change;
      compare_tombstones(state.tombstones, tombstones->get_array(), tombstones_change);
      if (!tombstones_change.empty()) {
        state.tombstones = std::move(tombstones->get_array());
        change.add(tombstones_change);
      }
    }
  }
  // An empty change leaves the content version as it is, but the revision always rises, even for
  // an identical or non-object push.
  state.content.record(std::move(change));
  ++state.revision;
}

bool is_business_table(std::string_view table) {
  return std::find(kBusinessTables.begin(), kBusinessTables.end(), table) != kBusinessTables.end();
}

std::variant<MutationPlan, ApiAnswer> plan_mutation(const SharingState& state, const json::object& account,
                                                    const json::object& body, std::int64_t now_ms) {
  const std::string role = text_or(account, "role", "lecteur");
  const std::string author = text_or(account, "identifiant", "collab");
  const std::string type = text_or(body, "type");
  MutationPlan plan;
  plan.table = text_or(body, "table");
  plan.op_uuid = text_or(body, "op_uuid");

  const Rights rights = rights_of(role);
  // "lecteur" is checked by name only to give it its own message; rights_of already grants it
  // nothing.
  if (role == "lecteur") return refusal(403, "Rôle Lecteur : accès strictement en lecture seule.");
  if (!rights.write) return refusal(403, "Rôle inconnu : accès strictement en lecture seule.");
  if (type == "delete" && !rights.remove) {
    return refusal(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  if (plan.table.empty() || plan.op_uuid.empty())
    return refusal(400, "Paramètres de mutation incomplets (table/op_uuid).");
  if (!is_business_table(plan.table)) {
    return refusal(400, "Table inconnue : seules les fiches des cinq modules peuvent être modifiées.");
  }
  // This check comes after the role and table checks, so a replay still needs the rights; a
  // repeated op_uuid is then answered as a success without being planned again.
  if (std::find(state.applied_op_uuids.begin(), state.applied_op_uuids.end(), plan.op_uuid) !=
      state.applied_op_uuids.end()) {
    return ApiAnswer{200, {{"ok", true}, {"idempotent", true}, {"revision", state.revision}}, false};
  }
  if (type == "upsert") return plan_upsert(state, body, std::move(plan), author, now_ms);
  if (type == "delete") return plan_delete(body, std::move(plan), author, now_ms);
  return refusal(400, "Type de mutation inconnu.");
}

ApiAnswer apply_mutation(SharingState& state, MutationPlan plan) {
  ApiAnswer answer;
  answer.body["ok"] = true;
  ContentChange change;
  // The record key is always reported, even for a delete of an id that had no record.
  change.records.insert({plan.table, plan.id});
  const std::size_t tombstones_before = state.tombstones.size();
  if (plan.is_upsert()) {
    const json::object& record = plan.pending.at("record").get_object();
    upsert_into(writable_list(state.tables, plan.table), plan.id, record);
    // An upsert lifts any tombstone for the same key, so a record that was deleted and then
    // recreated is live again.
    remove_tombstones(state.tombstones, plan.table, plan.id);
    answer.body["record"] = record;
  } else {
    remove_id(state.tables, plan.table, plan.id);
    remove_tombstones(state.tombstones, plan.table, plan.id);
    state.tombstones.push_back(std::move(plan.tombstone));
  }
  // Tombstones changed for every delete, and for an upsert only when one was lifted, which shows
  // as the list getting shorter.
  if (!plan.is_upsert() || state.tombstones.size() != tombstones_before) {
    change.tombstones.insert({plan.table, plan.id});
  }
  state.content.record(std::move(change));
  remember_op_uuid(state.applied_op_uuids, plan.op_uuid, plan.is_upsert());
  // The pending entry is moved only here, after the record inside it was copied into the table and
  // the answer, because `record` refers into it.
  state.mutations.push_back(std::move(plan.pending));
  ++state.revision;
  answer.body["revision"] = state.revision;
  answer.state_changed = true;
  return answer;
}

void remember_op_uuid(std::deque<std::string>& applied, const std::string& op_uuid, bool trim) {
  applied.push_back(op_uuid);
  // Only an upsert trims, so a delete may leave one more for the next upsert to drop.
  while (trim && applied.size() > kAppliedOpUuidsKept) applied.pop_front();
}

// Replays the queued mutations over the current tables and records an untold change, because their
// keys are not computed here; every older version then needs a whole answer.
void restore_pending_mutations(SharingState& state) {
  if (state.mutations.empty()) return;
  lay_pending_mutations(state.tables, state.mutations);
  ContentChange change;
  change.untold = true;
  state.content.record(std::move(change));
}

// Hands the caller the queued mutations, emptying the queue, and hands over the accounts and
// invitations only when their flags are set (null otherwise); it then clears those flags, so each
// change is handed over once.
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

// Builds an immutable snapshot of what collaborators read, tagged with the run and the current
// content version.
std::shared_ptr<const PublishedContent> publish(const SharingState& state, std::string_view run) {
  return std::make_shared<const PublishedContent>(std::string(run), state.content.version(), state.structure,
                                                  state.tables, state.tombstones);
}

}  // namespace quaivex::wifi
