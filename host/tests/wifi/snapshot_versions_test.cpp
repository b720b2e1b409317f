// Snapshot answers over real sockets: content tags, 304, change lists from older tags, gzip.
#include <algorithm>
#include <functional>
#include <random>

#include "fixture.h"

namespace quaivex::wifi::testing {
namespace {

using quaivex::testing::Answer;

// The header line that asks for gzip, appended after any condition header.
constexpr std::string_view kGzip = "Accept-Encoding: gzip\r\n";

// The tags are written as given, so callers supply the quotes, the W/ prefix, lists or "*"
// themselves.
std::string if_none_match(std::string_view tags) {
  return "If-None-Match: " + std::string(tags) + "\r\n";
}

// What a snapshot holds, independent of record order: tables and tombstones by key (empty tables left
// out, as a missing table reads as empty), structure and account.
json::object canonical(const json::object& full) {
  json::object tables;
  for (const auto& [name, records] : full.at("tables").as_object()) {
    json::object by_id;
    // Records are keyed by id; if an id repeats, the later record replaces the earlier one.
    for (const json::value& record : records.as_array()) by_id[record.at("id").as_string()] = record;
    if (!by_id.empty()) tables[name] = std::move(by_id);
  }
  json::object tombstones;
  for (const json::value& tombstone : full.at("tombstones").as_array()) {
    // A tombstone is keyed by "table|id", so two tombstones for the same record count as one.
    const std::string key =
        std::string(tombstone.at("table").as_string()) + "|" + std::string(tombstone.at("id").as_string());
    tombstones[key] = tombstone;
  }
  // ok and revision are left out, so snapshots taken at different revisions can be compared on
  // content alone.
  return {{"structure", full.at("structure")},
          {"compte", full.at("compte")},
          {"tables", std::move(tables)},
          {"tombstones", std::move(tombstones)}};
}

// Applies a change list to a canonical snapshot the way a collaborator does: removals, then upserts.
json::object apply_changes(json::object held, const json::object& changes) {
  json::object& tables = held.at("tables").as_object();
  // Each removed id is erased if its table exists, and the same change list must not also upsert
  // that id.
  for (const auto& [name, ids] : changes.at("tables_supprimes").as_object()) {
    for (const json::value& id : ids.as_array()) {
      if (auto* table = tables.if_contains(name)) table->as_object().erase(id.as_string());
      const auto* upserted = changes.at("tables_maj").as_object().if_contains(name);
      if (upserted == nullptr) continue;
      for (const json::value& record : upserted->as_array()) {
        EXPECT_NE(record.at("id"), id) << "an id is never both upserted and removed";
      }
    }
  }
  // Upserts replace records by id, creating the table when it is missing.
  for (const auto& [name, records] : changes.at("tables_maj").as_object()) {
    json::value& table = tables[name];
    if (!table.is_object()) table = json::object();
    for (const json::value& record : records.as_array())
      table.as_object()[record.at("id").as_string()] = record;
  }
  // Tables emptied by removals are dropped, to match canonical, which leaves empty tables out.
  for (auto it = tables.begin(); it != tables.end();) {
    it = it->value().as_object().empty() ? tables.erase(it) : std::next(it);
  }
  json::object& tombstones = held.at("tombstones").as_object();
  // Tombstone removals are keyed like canonical's "table|id", and tombstone upserts are applied
  // after them.
  for (const json::value& key : changes.at("tombstones_supprimes").as_array()) {
    tombstones.erase(std::string(key.at("table").as_string()) + "|" + std::string(key.at("id").as_string()));
  }
  for (const json::value& tombstone : changes.at("tombstones_maj").as_array()) {
    tombstones[std::string(tombstone.at("table").as_string()) + "|" +
               std::string(tombstone.at("id").as_string())] = tombstone;
  }
  // compte is always replaced. structure is replaced only when the change list carries it, because
  // an unchanged structure is left out of the list.
  held["compte"] = changes.at("compte");
  if (const auto* structure = changes.if_contains("structure")) held["structure"] = *structure;
  return held;
}

class SnapshotVersions : public SharingServerTest {
 protected:
  void SetUp() override {
    SharingServerTest::SetUp();
    // Signs awa in once per test; every fetch and mutate uses awa_, so a test that restarts must
    // sign in again.
    awa_ = sign_in("awa", kAwaPin, kAwaPassword);
  }

  // The answer with its body decompressed when it came compressed.
  Answer fetch(std::string_view headers = {}) {
    // On no answer, a failure is recorded and an empty Answer is returned.
    auto answer = quaivex::testing::http_get(port_, "/api/wifi/snapshot", awa_, headers);
    if (!answer) {
      ADD_FAILURE() << "no answer";
      return {};
    }
    // gzip is the only encoding accepted here; the body is swapped for its decompressed form so
    // callers always see the plain text.
    if (answer->headers.contains("Content-Encoding")) {
      EXPECT_EQ(answer->headers.at("Content-Encoding"), "gzip");
      answer->body = quaivex::testing::gunzip(answer->body);
    }
    return *answer;
  }
  // An unconditional fetch, so its ETag is the server's current tag.
  std::string current_tag() { return fetch().headers.at("ETag"); }
  json::object full() { return json::parse(fetch().body).as_object(); }

  void push(const json::object& snapshot) {
    ASSERT_TRUE(runtime_->push_snapshot(json::serialize(snapshot)).ok());
  }
  // Posts as awa and returns only the JSON body; callers check its ok field when they need to.
  json::object mutate(const json::object& mutation) { return post("/api/wifi/mutate", mutation, awa_).body; }

  std::string awa_;
};

TEST_F(SnapshotVersions, GzipDecompressesToExactlyThePlainAnswer) {
  // The tag from before the upsert. The loop asks once without a condition (full snapshot) and
  // once with that old tag (a change list marked "changements"). For each, the gzip answer must
  // decompress to exactly the plain answer and carry the same ETag and no-store.
  const std::string first_tag = current_tag();
  ASSERT_TRUE(mutate({{"op_uuid", "op-1"},
                      {"type", "upsert"},
                      {"table", "dossiers_transit"},
                      {"record", {{"id", "n1"}, {"reference", "BL-2"}}}})
                  .at("ok")
                  .as_bool());
  for (const std::string& condition : {std::string(), if_none_match(first_tag)}) {
    const auto plain = quaivex::testing::http_get(port_, "/api/wifi/snapshot", awa_, condition);
    const auto compressed =
        quaivex::testing::http_get(port_, "/api/wifi/snapshot", awa_, condition + std::string(kGzip));
    ASSERT_TRUE(plain && compressed);
    EXPECT_FALSE(plain->headers.contains("Content-Encoding"));
    EXPECT_EQ(compressed->headers.at("Content-Encoding"), "gzip");
    EXPECT_EQ(compressed->headers.at("Vary"), "Accept-Encoding");
    EXPECT_EQ(compressed->headers.at("Cache-Control"), "no-store");
    EXPECT_EQ(compressed->headers.at("ETag"), plain->headers.at("ETag"));
    EXPECT_EQ(quaivex::testing::gunzip(compressed->body), plain->body) << condition;
    EXPECT_EQ(json::parse(plain->body).as_object().contains("changements"), !condition.empty());
  }
  // gzip with q=0 is refused, and the answer is still a valid snapshot.
  const auto refused =
      quaivex::testing::http_get(port_, "/api/wifi/snapshot", awa_, "Accept-Encoding: gzip;q=0, br\r\n");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->headers.contains("Content-Encoding"));
  EXPECT_EQ(json::parse(refused->body).at("ok"), true);
}

TEST_F(SnapshotVersions, AnswersWithoutConditionKeepTheirFormAndCarryTheTag) {
  const Answer answer = fetch();
  EXPECT_EQ(answer.status, 200);
  // The serialized body must begin with ok then revision, so the answer's form is checked as text
  // and not only as parsed JSON.
  EXPECT_TRUE(answer.body.starts_with(R"({"ok":true,"revision":)")) << answer.body;
  const json::object body = json::parse(answer.body).as_object();
  std::vector<std::string> keys;
  for (const auto& [key, value] : body) keys.emplace_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"ok", "revision", "structure", "compte", "tables", "tombstones"}));
  EXPECT_EQ(body.at("compte").at("identifiant"), "awa");
  EXPECT_FALSE(body.at("compte").as_object().contains("pin_hash_hex"));
  const std::string& tag = answer.headers.at("ETag");
  // The tag is quoted and has at least 3 characters inside the quotes.
  EXPECT_TRUE(tag.size() > 4 && tag.front() == '"' && tag.back() == '"') << tag;
}

TEST_F(SnapshotVersions, TheCurrentTagGetsNotModifiedWithAnEmptyBody) {
  const std::string tag = current_tag();
  // Each form that names the current tag must get 304: the tag itself, its weak "W/" form, a list
  // that contains it, and "*". The answer has an empty body, Content-Length 0, the same ETag, and
  // no Content-Encoding even though gzip was asked for.
  for (const std::string& named : {tag, "W/" + tag, "\"autre\", " + tag, std::string("*")}) {
    const Answer answer = fetch(if_none_match(named) + std::string(kGzip));
    EXPECT_EQ(answer.status, 304) << named;
    EXPECT_EQ(answer.body, "") << named;
    EXPECT_EQ(answer.headers.at("Content-Length"), "0");
    EXPECT_EQ(answer.headers.at("ETag"), tag);
    EXPECT_FALSE(answer.headers.contains("Content-Encoding"));
  }
  // An unknown token with the right tag still gets 401, so the session is checked before the tag.
  const auto stranger = quaivex::testing::http_get(port_, "/api/wifi/snapshot", "0000", if_none_match(tag));
  ASSERT_TRUE(stranger);
  EXPECT_EQ(stranger->status, 401) << "the tag never stands in for the session";
}

TEST_F(SnapshotVersions, TheTagChangesOnlyWhenWhatCollaboratorsReadChanges) {
  // One snapshot is edited step by step. Each step states whether the tag seen by collaborators
  // should change.
  json::object snapshot = sample_snapshot(kStartMs);
  struct Step {
    std::string what;
    std::function<void()> act;
    bool changes;
  };
  // The pushes that only touch invitations, the application version or key order inside a record,
  // a pull and another user's sign-in must all leave the tag unchanged. The collaborator's upsert
  // changes it. Pushing the same data while that upsert is still pending does not change it.
  const std::vector<Step> steps = {
      {"identical push", [&] { push(snapshot); }, false},
      {"push of other invitations",
       [&] {
         snapshot["invitations"] = json::array();
         push(snapshot);
       },
       false},
      {"push of another application version",
       [&] {
         snapshot["app_version"] = "9.9.9";
         push(snapshot);
       },
       false},
      {"push with a record's keys in another order",
       [&] {
         snapshot["tables"].as_object()["dossiers_transit"] = json::parse(
             R"([{"cree_le": "2025-12-01T08:00:00.000Z", "version_enregistrement": 4, "reference": "BL-1", "id": "d1"}])");
         push(snapshot);
       },
       false},
      {"pull", [&] { pull(); }, false},
      {"sign-in", [&] { sign_in("omar", kOmarPin); }, false},
      {"collaborator's upsert",
       [&] {
         mutate({{"op_uuid", "op-a"},
                 {"type", "upsert"},
                 {"table", "dossiers_transit"},
                 {"record", {{"id", "d1"}, {"reference", "BL-1b"}}}});
       },
       true},
      {"push laying the pending upsert over the same data", [&] { push(snapshot); }, false},
      {"push of a changed record",
       [&] {
         snapshot["tables"].as_object()["dossiers_transit"].as_array()[0].as_object()["reference"] = "BL-9";
         // The pull comes before the push so the earlier upsert is no longer pending when the
         // changed record arrives.
         pull();
         push(snapshot);
       },
       true},
      {"push of a changed structure",
       [&] {
         snapshot["structure"] = {{"nomOrganisme", "Transit du Fleuve"}};
         push(snapshot);
       },
       true},
      {"push of a renamed account",
       [&] {
         // The account at index 2, not awa's, is renamed, and the tag is still expected to change.
         snapshot["comptes"].as_array()[2].as_object()["nom_complet"] = "Omar D.";
         push(snapshot);
       },
       true},
      {"push of a tombstone",
       [&] {
         snapshot["tombstones"] =
             json::parse(R"([{"table": "caisse_transit", "id": "c1", "deleted_at": "x"}])");
         push(snapshot);
       },
       true},
      {"first access of an account",
       [&] {
         const JsonAnswer first = post("/api/wifi/login", {{"identifiant", "nouveau"},
                                                           {"pin_hash_hex", kNouveauPin},
                                                           {"mot_de_passe_hash_hex", kNouveauPassword},
                                                           {"nouveau_sel_hex", "abcd"},
                                                           {"nouveau_pin_hash_hex", std::string(64, '1')},
                                                           {"nouveau_mdp_hash_hex", std::string(64, '2')}});
         ASSERT_EQ(first.status, 200) << first.erreur();
       },
       true},
  };
  // After each step the tag is compared with the previous one. The previous tag must get 304
  // exactly when nothing changed.
  std::string tag = current_tag();
  for (const Step& step : steps) {
    step.act();
    const std::string now = current_tag();
    EXPECT_EQ(now != tag, step.changes) << step.what;
    EXPECT_EQ(fetch(if_none_match(tag)).status, step.changes ? 200 : 304) << step.what;
    tag = now;
  }
}

// Random histories of owner pushes (records changed, added, removed, tombstones, structure, identical
// pushes) and collaborators' upserts and deletes, with pulls in between. Every tag seen on the way must
// lead, through its change list, to exactly the final snapshot.
TEST_F(SnapshotVersions, AnOlderTagGetsExactlyTheChangesMadeSince) {
  // Fixed seeds make each random history the same on every run.
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // pick(count) is uniform over 0..count-1 and is only called with positive counts; the callers
    // check for empty arrays first.
    const auto pick = [&](std::size_t count) {
      return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // Each table gets 30 records whose ids are the table name's first letter plus the index, for
    // example d0..d29.
    const std::vector<std::string> table_names = {"dossiers_transit", "factures_transit", "caisse_transit"};
    json::object owner = sample_snapshot(kStartMs);
    json::object& tables = owner["tables"].as_object();
    for (const std::string& name : table_names) {
      json::array records;
      for (int i = 0; i < 30; ++i) {
        records.push_back(
            {{"id", name.substr(0, 1) + std::to_string(i)}, {"version_enregistrement", 1}, {"montant", i}});
      }
      tables[name] = std::move(records);
    }
    push(owner);
    int next_id = 100;
    int next_op = 0;

    const auto owner_push = [&] {
      // Makes 0 to 3 edits. Each edit takes a random table and either bumps a record's montant and
      // version, adds a record with a fresh "o" id, or removes a record while adding a tombstone
      // for it. About one push in 6 renames the structure and one in 5 drops the oldest tombstone,
      // then the whole owner object is pushed.
      for (int edits = static_cast<int>(pick(4)); edits > 0; --edits) {
        json::array& records = tables[table_names[pick(table_names.size())]].as_array();
        switch (pick(3)) {
          case 0:
            if (!records.empty()) {
              json::object& record = records[pick(records.size())].as_object();
              record["montant"] = static_cast<std::int64_t>(pick(1000));
              record["version_enregistrement"] =
                  record.at("version_enregistrement").to_number<std::int64_t>() + 1;
            }
            break;
          case 1:
            records.push_back({{"id", "o" + std::to_string(next_id++)}, {"version_enregistrement", 1}});
            break;
          default:
            if (!records.empty()) {
              const std::size_t at = pick(records.size());
              owner["tombstones"].as_array().push_back(
                  {{"table", "x"}, {"id", records[at].at("id")}, {"deleted_at", std::to_string(next_id++)}});
              records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
      }
      if (pick(6) == 0) owner["structure"] = {{"nomOrganisme", "Transit " + std::to_string(pick(3))}};
      json::array& tombstones = owner["tombstones"].as_array();
      if (!tombstones.empty() && pick(5) == 0) tombstones.erase(tombstones.begin());
      push(owner);
    };
    const auto collaborator = [&] {
      // The id is a fresh "k" id when the table is empty or one time in 3, otherwise an existing
      // one. One operation in 4 is a delete, the rest are upserts, and each op_uuid is unique
      // within the seed.
      const std::string table = table_names[pick(table_names.size())];
      const json::array& records = tables[table].as_array();
      const std::string op = "op-" + std::to_string(seed) + "-" + std::to_string(next_op++);
      const std::string id = records.empty() || pick(3) == 0
                                 ? "k" + std::to_string(next_id++)
                                 : std::string(records[pick(records.size())].at("id").as_string());
      if (pick(4) == 0) {
        mutate({{"op_uuid", op}, {"type", "delete"}, {"table", table}, {"id", id}});
      } else {
        mutate(
            {{"op_uuid", op}, {"type", "upsert"}, {"table", table}, {"record", {{"id", id}, {"note", op}}}});
      }
    };
    // The owner takes pulled changes into its own data, as its store would.
    const auto owner_pull = [&] {
      // Without this merge, the owner's next push would undo the collaborators' changes.
      const json::object pulled = pull();
      for (const json::value& value : pulled.at("mutations").as_array()) {
        const json::object& mutation = value.as_object();
        json::array& records = tables[mutation.at("table").as_string()].as_array();
        const std::string_view id = mutation.at("type") == "upsert"
                                        ? mutation.at("record").at("id").as_string()
                                        : mutation.at("id").as_string();
        // Any record with the mutation's id is removed first; an upsert then adds the new record,
        // and a delete leaves it removed.
        const auto gone = std::remove_if(records.begin(), records.end(),
                                         [&](const json::value& r) { return r.at("id").as_string() == id; });
        records.erase(gone, records.end());
        if (mutation.at("type") == "upsert") records.push_back(mutation.at("record"));
      }
    };

    // The tag and canonical content after each of the 40 steps. A step that changes nothing
    // repeats the previous tag.
    std::vector<std::pair<std::string, json::object>> seen;
    for (int step = 0; step < 40; ++step) {
      // A push, a collaborator change or a pull, weighted 2:2:1 over pick(5).
      switch (pick(5)) {
        case 0:
        case 1:
          owner_push();
          break;
        case 2:
        case 3:
          collaborator();
          break;
        default:
          owner_pull();
      }
      const Answer answer = fetch();
      seen.emplace_back(answer.headers.at("ETag"), canonical(json::parse(answer.body).as_object()));
    }
    const std::string final_tag = seen.back().first;
    const json::object& final_content = seen.back().second;
    std::size_t change_lists = 0;
    // Every tag seen is asked for again. The final tag must get 304. Any other must get a change
    // list from that tag ("depuis") to the final one ("etag") that, applied to what that tag
    // showed, gives exactly the final content.
    for (const auto& [tag, content] : seen) {
      const Answer answer = fetch(if_none_match(tag) + std::string(kGzip));
      if (tag == final_tag) {
        EXPECT_EQ(answer.status, 304);
        continue;
      }
      ASSERT_EQ(answer.status, 200);
      const json::object changes = json::parse(answer.body).as_object();
      ASSERT_EQ(changes.at("changements"), true) << tag;
      EXPECT_EQ(changes.at("depuis").as_string(), tag);
      EXPECT_EQ(changes.at("etag").as_string(), final_tag);
      EXPECT_EQ(answer.headers.at("ETag"), final_tag);
      EXPECT_EQ(apply_changes(content, changes), final_content) << "from " << tag;
      ++change_lists;
    }
    // Each seed must produce at least one change list.
    EXPECT_GT(change_lists, 0u);
  }
}

TEST_F(SnapshotVersions, AForgottenOrForeignTagGetsTheFullSnapshot) {
  const std::string first = current_tag();
  // Takes the text between the opening quote and the first '-'. For a tag of the form "R-N" in
  // quotes this gives R, the part shared by every tag of this run.
  const std::string run = first.substr(1, first.find('-') - 1);
  json::object snapshot = sample_snapshot(kStartMs);
  // The 301st change since the first tag: no longer held.
  for (int i = 0; i < 301; ++i) {
    // Each push renames the structure, so each of the 301 pushes counts as one change.
    snapshot["structure"] = {{"nomOrganisme", "Transit " + std::to_string(i)}};
    push(snapshot);
  }
  const std::string current = current_tag();
  // Each of these must get the full snapshot with the current ETag: the first tag, now too old; an
  // unreached number in this run; another run; unquoted text; and this run with no number.
  for (const std::string& named : std::vector<std::string>{first, "\"" + run + "-999999\"", "\"autre-2\"",
                                                           "garbage", "\"" + run + "-\""}) {
    const Answer answer = fetch(if_none_match(named));
    EXPECT_EQ(answer.status, 200) << named;
    EXPECT_EQ(answer.headers.at("ETag"), current);
    const json::object body = json::parse(answer.body).as_object();
    EXPECT_FALSE(body.contains("changements")) << named;
    EXPECT_EQ(canonical(body), canonical(full()));
  }
  // A tag numbered 3 in this run is among the last 300 versions and still gets a change list.
  const json::object recent = json::parse(fetch(if_none_match("\"" + run + "-3\"")).body).as_object();
  EXPECT_EQ(recent.at("changements"), true) << "a version among the last 300 is still held";

  // After the restart, awa is signed in again. The tag from before the restart must then get the
  // full snapshot, not a change list.
  restart();
  awa_ = sign_in("awa", kAwaPin, kAwaPassword);
  EXPECT_FALSE(json::parse(fetch(if_none_match(current)).body).as_object().contains("changements"))
      << "a tag from before a restart";
}

TEST_F(SnapshotVersions, ChangesThatKeysCannotTellAreSentWhole) {
  const std::string before = current_tag();
  json::object snapshot = sample_snapshot(kStartMs);
  // A record without an id cannot be keyed, so a change list from the tag before this push would
  // not be exact and the full snapshot is sent instead.
  snapshot["tables"].as_object()["caisse_transit"] = json::parse(R"([{"libelle": "sans id"}])");
  push(snapshot);
  const std::string after = current_tag();
  ASSERT_NE(after, before);
  EXPECT_FALSE(json::parse(fetch(if_none_match(before)).body).as_object().contains("changements"));

  // A later upsert is told as a change list again, starting from the tag after the id-less push.
  ASSERT_EQ(mutate({{"op_uuid", "op-1"},
                    {"type", "upsert"},
                    {"table", "dossiers_transit"},
                    {"record", {{"id", "n1"}}}})
                .at("ok"),
            true);
  const json::object changes = json::parse(fetch(if_none_match(after)).body).as_object();
  ASSERT_EQ(changes.at("changements"), true) << "later changes are told again";
  // tables_maj holds only the new record, which is the last record of that table in the full
  // snapshot.
  EXPECT_EQ(json::serialize(changes.at("tables_maj")),
            R"({"dossiers_transit":[)" +
                json::serialize(full().at("tables").at("dossiers_transit").as_array().back()) + "]}");
  EXPECT_FALSE(changes.contains("structure")) << "the structure did not change";
}

TEST_F(SnapshotVersions, AChangeOfMostRecordsIsSentAsTheFullSnapshot) {
  json::object snapshot = sample_snapshot(kStartMs);
  json::array records;
  // 200 records are pushed, then every one gets a new version, so a change list would have to list
  // every record. The older tag is instead expected to get the full snapshot with no
  // "changements".
  for (int i = 0; i < 200; ++i)
    records.push_back({{"id", "r" + std::to_string(i)}, {"version_enregistrement", 1}});
  snapshot["tables"].as_object()["caisse_transit"] = records;
  push(snapshot);
  const std::string before = current_tag();
  for (json::value& record : records) record.as_object()["version_enregistrement"] = 2;
  snapshot["tables"].as_object()["caisse_transit"] = records;
  push(snapshot);
  const Answer answer = fetch(if_none_match(before));
  EXPECT_EQ(answer.status, 200);
  EXPECT_FALSE(json::parse(answer.body).as_object().contains("changements"));
}

}  // namespace
}  // namespace quaivex::wifi::testing
