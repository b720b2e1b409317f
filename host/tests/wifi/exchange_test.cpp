/*
 * Exercises the mutation exchange. Signed-in collaborators post upserts and deletes to
 * /api/wifi/mutate, and the tests check versioning, conflicts, tombstones, the replay guard and
 * how pull() hands pending mutations to the owner. Before each test the Exchange fixture signs in
 * awa (gestionnaire), omar (operateur) and lea (lecteur) against the sample snapshot. table()
 * reads a table back through the snapshot route, as a device would. The last test works on a
 * SharingState directly and checks that content from publish keeps the tables of the moment it was
 * taken.
 */
#include "wifi/exchange.h"

#include "fixture.h"

namespace quaivex::wifi::testing {
namespace {

class Exchange : public SharingServerTest {
 protected:
  // The base SetUp runs first so the server is up before the three sign-ins; each sign_in expects
  // status 200.
  void SetUp() override {
    SharingServerTest::SetUp();
    awa_ = sign_in("awa", kAwaPin, kAwaPassword);
    omar_ = sign_in("omar", kOmarPin);
    lea_ = sign_in("lea", kLeaPin);
  }
  JsonAnswer mutate(const json::object& body, const std::string& token) {
    return post("/api/wifi/mutate", body, token);
  }
  // Defaults to dossiers_transit, the table upsert() writes to. at() throws if the answer lacks
  // the key.
  json::array table(const std::string& token, const std::string& name = "dossiers_transit") {
    return get("/api/wifi/snapshot", token).body.at("tables").at(name).as_array();
  }
  std::string awa_;
  std::string omar_;
  std::string lea_;
};

// The sample d1 is at version 4, so base 3 is stale. The upsert is refused with 409 and the stored
// record is returned.
TEST_F(Exchange, AnUpsertOnAnOldBaseConflictsUntilForced) {
  const JsonAnswer conflict = upsert(omar_, {{"id", "d1"}, {"reference", "BL-mine"}}, "op-1", 3);
  EXPECT_EQ(conflict.status, 409);
  EXPECT_EQ(conflict.body.at("conflit"), true);
  EXPECT_EQ(conflict.erreur(), "Conflit de version : cette fiche a été modifiée ailleurs.");
  EXPECT_EQ(conflict.body.at("current").at("version_enregistrement"), 4);
  EXPECT_EQ(conflict.body.at("current").at("reference"), "BL-1");
  EXPECT_EQ(table(omar_)[0].at("reference"), "BL-1") << "a refused mutation changes nothing";

  // Forcing on base 4 takes the version from 4 to 5. cree_le is kept from the stored record, while
  // modifie_le comes from the test clock.
  const JsonAnswer forced = upsert(omar_, {{"id", "d1"}, {"reference", "BL-mine"}}, "op-2", 4, true);
  ASSERT_EQ(forced.status, 200) << forced.erreur();
  const json::object& record = forced.body.at("record").as_object();
  EXPECT_EQ(record.at("version_enregistrement"), 5);
  EXPECT_EQ(record.at("reference"), "BL-mine");
  EXPECT_EQ(record.at("op_uuid"), "op-2");
  EXPECT_EQ(record.at("cree_le"), "2025-12-01T08:00:00.000Z");
  EXPECT_EQ(record.at("modifie_le"), "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(record.at("est_formation"), false);

  EXPECT_EQ(upsert(omar_, {{"id", "d1"}}, "op-3", 3, true).body.at("record").at("version_enregistrement"), 6)
      << "forced on an older base: the server's version + 1";
  EXPECT_EQ(upsert(omar_, {{"id", "d1"}}, "op-4", 9).body.at("record").at("version_enregistrement"), 10)
      << "a newer base wins";
  // With no base_version the stored 10 is used as the base, which gives 11.
  EXPECT_EQ(upsert(omar_, {{"id", "d1"}}, "op-5").body.at("record").at("version_enregistrement"), 11);
}

TEST_F(Exchange, ANewRecordStartsAtVersionOneAndIsSeenByEveryDevice) {
  // The 1234 ms advance shows up as the sub-second part of cree_le.
  advance(1234);
  const JsonAnswer created = upsert(omar_, {{"id", "n1"}, {"reference", "BL-2"}}, "op-new");
  ASSERT_EQ(created.status, 200);
  EXPECT_EQ(created.body.at("record").at("version_enregistrement"), 1);
  EXPECT_EQ(created.body.at("record").at("cree_le"), "2026-01-01T00:00:01.234Z");
  // The reader lea sees the new record after d1, and her snapshot carries the same revision the
  // upsert returned.
  const json::array records = table(lea_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].at("id"), "n1");
  EXPECT_EQ(created.body.at("revision"), get("/api/wifi/snapshot", lea_).body.at("revision"));
}

TEST_F(Exchange, TheSameMutationTwiceIsAppliedOnce) {
  const JsonAnswer first = upsert(omar_, {{"id", "n1"}}, "op-twice");
  // The same op_uuid with a different record is not applied. Only the first revision comes back,
  // with idempotent true, and one mutation stays pending.
  const JsonAnswer second = upsert(omar_, {{"id", "n1"}, {"reference", "changed"}}, "op-twice");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body,
            (json::object{{"ok", true}, {"idempotent", true}, {"revision", first.body.at("revision")}}));
  EXPECT_EQ(pull().at("mutations").as_array().size(), 1u);
}

TEST_F(Exchange, OnlyTheLastThousandOperationsAreRemembered) {
  // 1001 operations, op-0 to op-1000, so with a memory of 1000 the oldest one, op-0, has been
  // dropped.
  for (int i = 0; i <= 1000; ++i) {
    ASSERT_EQ(upsert(omar_, {{"id", "n" + std::to_string(i % 7)}}, "op-" + std::to_string(i)).status, 200)
        << i;
  }
  // An answer without the idempotent key means the operation was applied as new.
  EXPECT_FALSE(upsert(omar_, {{"id", "x"}}, "op-0").body.contains("idempotent")) << "op-0 was forgotten";
  // op-0 again pushed op-1 out; op-2 is still remembered.
  EXPECT_EQ(upsert(omar_, {{"id", "x"}}, "op-2").body.at("idempotent"), true);
}

// Three pending mutations: the new record n1, d1 edited on its current base 4, and awa deleting
// f1, which does not exist yet.
TEST_F(Exchange, PendingMutationsStayVisibleAcrossALaterSnapshotPush) {
  ASSERT_EQ(upsert(omar_, {{"id", "n1"}, {"reference", "collab"}}, "op-a").status, 200);
  ASSERT_EQ(upsert(omar_, {{"id", "d1"}, {"reference", "collab-d1"}}, "op-b", 4).status, 200);
  ASSERT_EQ(
      mutate({{"op_uuid", "op-c"}, {"type", "delete"}, {"table", "factures_transit"}, {"id", "f1"}}, awa_)
          .status,
      200);

  // The owner's next snapshot knows nothing of these mutations but adds f1 and f2. The unpulled
  // mutations are laid over it, so d1 and n1 keep the collaborators' references and f1 stays
  // deleted.
  json::object owner = sample_snapshot(kStartMs);
  owner["tables"].as_object()["factures_transit"] = json::array{{{"id", "f1"}}, {{"id", "f2"}}};
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(owner)).ok());
  const json::array records = table(omar_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("reference"), "collab-d1");
  EXPECT_EQ(records[1].at("reference"), "collab");
  EXPECT_EQ(table(omar_, "factures_transit"), (json::array{{{"id", "f2"}}}));

  // The pull hands over all three mutations. After that, pushing the plain sample drops n1, since
  // nothing pending is left to lay on top.
  EXPECT_EQ(pull().at("mutations").as_array().size(), 3u);
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(sample_snapshot(kStartMs))).ok());
  EXPECT_EQ(table(omar_).size(), 1u) << "once pulled, the owner's snapshot is the truth again";
}

// Each case checks both the status and the message. Role refusals (403) come before any missing
// field. Then come table/op_uuid, then the record or its id, and last the mutation type.
TEST_F(Exchange, RolesAreCheckedBeforeAnyParameter) {
  struct Case {
    std::string who;
    json::object body;
    int status;
    std::string erreur;
  };
  const std::vector<Case> cases = {
      {"lea", {}, 403, "Rôle Lecteur : accès strictement en lecture seule."},
      {"lea",
       {{"type", "upsert"}, {"table", "caisse_transit"}, {"op_uuid", "o"}, {"record", {{"id", "r"}}}},
       403,
       "Rôle Lecteur : accès strictement en lecture seule."},
      {"omar",
       {{"type", "delete"}},
       403,
       "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
      {"omar",
       {{"type", "upsert"}, {"op_uuid", "o"}},
       400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {"awa",
       {{"type", "delete"}, {"table", "caisse_transit"}},
       400,
       "Paramètres de mutation incomplets (table/op_uuid)."},
      {"omar",
       {{"type", "upsert"}, {"table", "caisse_transit"}, {"op_uuid", "o"}},
       400,
       "Enregistrement manquant."},
      {"omar",
       {{"type", "upsert"}, {"table", "caisse_transit"}, {"op_uuid", "o"}, {"record", "text"}},
       400,
       "Enregistrement manquant."},
      {"omar",
       {{"type", "upsert"}, {"table", "caisse_transit"}, {"op_uuid", "o"}, {"record", {{"id", ""}}}},
       400,
       "Identifiant d'enregistrement manquant."},
      {"omar",
       {{"type", "upsert"}, {"table", "caisse_transit"}, {"op_uuid", "o"}, {"record", {{"id", 7}}}},
       400,
       "Identifiant d'enregistrement manquant."},
      {"awa",
       {{"type", "delete"}, {"table", "caisse_transit"}, {"op_uuid", "o"}},
       400,
       "Identifiant à supprimer manquant."},
      {"awa",
       {{"type", "rename"}, {"table", "caisse_transit"}, {"op_uuid", "o"}},
       400,
       "Type de mutation inconnu."},
  };
  const std::map<std::string, std::string> tokens = {{"lea", lea_}, {"omar", omar_}, {"awa", awa_}};
  // None of the refused requests may raise the revision or queue a mutation.
  const auto revision = runtime_->status().at("revision");
  for (const Case& c : cases) {
    const JsonAnswer answer = mutate(c.body, tokens.at(c.who));
    EXPECT_EQ(answer.status, c.status) << c.who << json::serialize(c.body);
    EXPECT_EQ(answer.erreur(), c.erreur) << c.who << json::serialize(c.body);
  }
  EXPECT_EQ(runtime_->status().at("revision"), revision);
  EXPECT_TRUE(pull().at("mutations").as_array().empty());
  // A request with an empty token fails on the session check, with its own message.
  EXPECT_EQ(mutate({{"type", "upsert"}}, "").erreur(), "Jeton de session manquant.");
}

TEST_F(Exchange, ADeleteLeavesATombstoneThatALaterUpsertRemoves) {
  // Clock moved 5 ms; this becomes the millisecond part of deleted_at.
  advance(5);
  const JsonAnswer deleted =
      mutate({{"op_uuid", "op-del"}, {"type", "delete"}, {"table", "dossiers_transit"}, {"id", "d1"}}, awa_);
  ASSERT_EQ(deleted.status, 200);
  // The delete answer holds exactly two keys.
  EXPECT_EQ(deleted.body.size(), 2u);
  JsonAnswer data = get("/api/wifi/snapshot", omar_);
  EXPECT_TRUE(data.body.at("tables").at("dossiers_transit").as_array().empty());
  EXPECT_EQ(data.body.at("tombstones"), (json::array{{{"table", "dossiers_transit"},
                                                      {"id", "d1"},
                                                      {"deleted_at", "2026-01-01T00:00:00.005Z"},
                                                      {"deleted_by", "awa"}}}));

  // Upserting the deleted id again with no base clears its tombstone and restarts at version 1.
  ASSERT_EQ(upsert(omar_, {{"id", "d1"}}, "op-back").status, 200);
  data = get("/api/wifi/snapshot", omar_);
  EXPECT_TRUE(data.body.at("tombstones").as_array().empty());
  EXPECT_EQ(data.body.at("tables").at("dossiers_transit").as_array()[0].at("version_enregistrement"), 1);
}

// Each pulled mutation carries utilisateur, the author's identifiant. An upsert carries the record
// as stored, with the version it was given.
TEST_F(Exchange, ThePullHandsOverPendingMutationsOnceWithTheirAuthor) {
  ASSERT_EQ(upsert(omar_, {{"id", "n1"}}, "op-1").status, 200);
  ASSERT_EQ(
      mutate({{"op_uuid", "op-2"}, {"type", "delete"}, {"table", "factures_transit"}, {"id", "f9"}}, awa_)
          .status,
      200);
  const json::object pulled = pull();
  const json::array& mutations = pulled.at("mutations").as_array();
  ASSERT_EQ(mutations.size(), 2u);
  EXPECT_EQ(mutations[0].at("type"), "upsert");
  EXPECT_EQ(mutations[0].at("utilisateur"), "omar");
  EXPECT_EQ(mutations[0].at("record").at("version_enregistrement"), 1);
  EXPECT_EQ(mutations[1], (json::object{{"op_uuid", "op-2"},
                                        {"type", "delete"},
                                        {"table", "factures_transit"},
                                        {"id", "f9"},
                                        {"utilisateur", "awa"}}));
  // No account or invitation changed, so those keys are null. The three sessions from SetUp
  // remain.
  EXPECT_TRUE(pulled.at("comptes_maj").is_null());
  EXPECT_TRUE(pulled.at("invitations_maj").is_null());
  EXPECT_EQ(pulled.at("sessions").as_array().size(), 3u);
  EXPECT_EQ(pulled.at("revision"), runtime_->status().at("revision"));
  // A second pull returns nothing: pending mutations are handed over only once.
  EXPECT_TRUE(pull().at("mutations").as_array().empty());
}

// A table value that is a string is replaced by a new list that holds only the upserted record.
TEST_F(Exchange, AnUpsertIntoATableThatIsNotAListStartsTheListAfresh) {
  json::object owner = sample_snapshot(kStartMs);
  owner["tables"].as_object()["caisse_transit"] = "not a list";
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(owner)).ok());
  json::object mutation{
      {"op_uuid", "op-b"}, {"type", "upsert"}, {"table", "caisse_transit"}, {"record", {{"id", "b1"}}}};
  ASSERT_EQ(mutate(mutation, omar_).status, 200);
  EXPECT_EQ(table(omar_, "caisse_transit").size(), 1u);
}

}  // namespace
}  // namespace quaivex::wifi::testing

namespace quaivex::wifi {
namespace {

// Content published for answers keeps the tables as they were when it was taken, even when its bytes
// are made only after later mutations and pushes.
TEST(PublishedContent, IsNotChangedByLaterMutationsOrPushes) {
  // Works on the state directly, without HTTP; the snapshot holds one record at version 1 in
  // caisse_transit.
  SharingState state;
  apply_snapshot(state, boost::json::parse(
                            R"({"tables": {"caisse_transit": [{"id": "a", "version_enregistrement": 1}]}})"));
  // Renders a full answer at revision 7, passing an empty second argument and false as the third;
  // only the body text is compared.
  const auto text_of = [](const std::shared_ptr<const PublishedContent>& content) {
    return content->full_answer(7, {}, false).whole_body();
  };
  // Taken before any mutation, its text must still show record a at version 1 after the upsert and
  // the delete below.
  const auto before = publish(state, "run");

  const boost::json::object author{{"role", "gestionnaire"}, {"identifiant", "awa"}};
  // Plans with author awa as gestionnaire, a role that may delete, then applies the plan. std::get
  // throws if planning returned something other than a MutationPlan.
  const auto mutate = [&](const boost::json::object& body) {
    auto planned = plan_mutation(state, author, body, 0);
    return apply_mutation(state, std::get<MutationPlan>(std::move(planned))).status;
  };
  ASSERT_EQ(
      mutate({{"op_uuid", "1"}, {"type", "upsert"}, {"table", "caisse_transit"}, {"record", {{"id", "a"}}}}),
      200);
  ASSERT_EQ(mutate({{"op_uuid", "2"}, {"type", "delete"}, {"table", "caisse_transit"}, {"id", "a"}}), 200);
  EXPECT_EQ(text_of(before),
            R"({"ok":true,"revision":7,"structure":{},"compte":{},)"
            R"("tables":{"caisse_transit":[{"id":"a","version_enregistrement":1}]},"tombstones":[]})");
  // A fresh publish sees the empty table left by the delete.
  EXPECT_NE(text_of(publish(state, "run")).find(R"("tables":{"caisse_transit":[]})"), std::string::npos);

  // Published before the next snapshot load, emptied must still show the empty table afterwards,
  // while a later publish shows record b and the new table u.
  const auto emptied = publish(state, "run");
  apply_snapshot(state, boost::json::parse(R"({"tables": {"caisse_transit": [{"id": "b"}], "u": []}})"));
  EXPECT_NE(text_of(emptied).find(R"("tables":{"caisse_transit":[]})"), std::string::npos);
  EXPECT_NE(text_of(publish(state, "run")).find(R"("tables":{"caisse_transit":[{"id":"b"}],"u":[]})"),
            std::string::npos);
}

}  // namespace
}  // namespace quaivex::wifi
