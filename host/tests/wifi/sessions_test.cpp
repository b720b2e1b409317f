/*
 * Exercises the collaborator account flow over HTTP against the fixture's server: salt lookup,
 * joining by invitation code, sign-in with its ordered refusals and first-access credential
 * change, bearer-token checks, idle and absolute session expiry, logout, owner revocation, login
 * throttling and the persisted state file. The Sessions fixture adds helpers: snapshot is the
 * authenticated read used to probe whether a token still works, session_list is the owner's view
 * taken from runtime_->status(), and read_state_file loads the file the runtime writes. Time moves
 * only through advance, so each expiry and delay boundary is hit to the millisecond. pull stands
 * for the owner taking pending changes; it hands each change over once, so an immediate second
 * pull shows null.
 */
#include <fstream>
#include <iterator>

#include "fixture.h"

namespace quaivex::wifi::testing {
namespace {

class Sessions : public SharingServerTest {
 protected:
  JsonAnswer snapshot(const std::string& token) { return get("/api/wifi/snapshot", token); }
  json::array session_list() { return runtime_->status().at("sessions").as_array(); }
  // Reads the whole file; if it cannot be opened, the iterators meet at once and the result is an
  // empty string.
  std::string read_state_file() {
    std::ifstream in(state_file());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(Sessions, SaltFindsTheAccountWhateverItsCaseAndSurroundingSpaces) {
  // Three query forms that must all find awa: plus signs as spaces around the name;
  // percent-encoded spaces, uppercase and another parameter first; and a repeated parameter, where
  // the first value is the one used.
  for (const std::string target :
       {"/api/wifi/salt?identifiant=++Awa+", "/api/wifi/salt?x=1&identifiant=%20AWA%20",
        "/api/wifi/salt?identifiant=awa&identifiant=lea"}) {
    const JsonAnswer salt = get(target);
    EXPECT_EQ(salt.status, 200) << target;
    EXPECT_EQ(salt.body,
              (json::object{
                  {"ok", true}, {"sel_hex", "5e15c1"}, {"a_mot_de_passe", true}, {"premier_acces", false}}));
  }
  // A revoked account answers 403 with its own message. An unknown name answers 404, and a missing
  // parameter gets the not-found message.
  EXPECT_EQ(get("/api/wifi/salt?identifiant=ancien").status, 403);
  EXPECT_EQ(get("/api/wifi/salt?identifiant=ancien").erreur(),
            "Ce compte a été révoqué par le Propriétaire.");
  EXPECT_EQ(get("/api/wifi/salt?identifiant=personne").status, 404);
  EXPECT_EQ(get("/api/wifi/salt").erreur(), "Identifiant collaborateur introuvable sur l'appareil maître.");
  // An account without a password reports a_mot_de_passe false.
  EXPECT_EQ(get("/api/wifi/salt?identifiant=omar").body.at("a_mot_de_passe"), false);
}

TEST_F(Sessions, JoinReservesTheInvitationAndDescribesTheAccount) {
  // The spaces around the code are trimmed before lookup.
  const JsonAnswer joined = post("/api/wifi/rejoindre", {{"code", " 123456 "}});
  EXPECT_EQ(joined.status, 200);
  EXPECT_EQ(joined.body, (json::object{{"ok", true},
                                       {"identifiant", "awa"},
                                       {"nom_complet", "Nom de awa"},
                                       {"role", "gestionnaire"},
                                       {"premier_acces", false},
                                       {"a_mot_de_passe", true},
                                       {"sel_hex", "5e15c1"}}));
  EXPECT_EQ(post("/api/wifi/rejoindre", {{"code", "123456"}}).status, 200)
      << "a reserved invitation can be joined again";
  // The first pull reports the invitation as reserved. The second pull is null because that change
  // was already handed over.
  const json::object pulled = pull();
  EXPECT_EQ(pulled.at("invitations_maj").as_array()[0].at("statut"), "reservee");
  EXPECT_TRUE(pull().at("invitations_maj").is_null());

  EXPECT_EQ(post("/api/wifi/rejoindre", {{"code", "000000"}}).erreur(),
            "Code d'invitation introuvable sur l'appareil maître.");
  // A code that exists but belongs to a revoked account answers 403, not 404.
  const JsonAnswer revoked = post("/api/wifi/rejoindre", {{"code", "654321"}});
  EXPECT_EQ(revoked.status, 403);
  EXPECT_EQ(revoked.erreur(), "Ce compte collaborateur a été révoqué.");
}

TEST_F(Sessions, AnInvitationJoinedSixteenMinutesLaterHasExpiredForGood) {
  // 16 minutes after the start is past the invitation's 15 minutes. The join is tried twice to
  // show the answer stays "expired" and does not turn into "not found".
  advance(16 * kMinuteMs);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const JsonAnswer late = post("/api/wifi/rejoindre", {{"code", "123456"}});
    EXPECT_EQ(late.status, 400);
    EXPECT_EQ(late.erreur(),
              "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }
  // The expiry reaches the owner as status "expiree" on the next pull.
  EXPECT_EQ(pull().at("invitations_maj").as_array()[0].at("statut"), "expiree");
}

TEST_F(Sessions, SignInConsumesTheInvitationAndNeverSendsCredentialsBack) {
  // The identifier is sent padded and in uppercase and still signs in as "awa". code_invite turns
  // the reserved invitation into a used one.
  const JsonAnswer signed_in = post("/api/wifi/login", {{"identifiant", "  AWA "},
                                                        {"pin_hash_hex", kAwaPin},
                                                        {"mot_de_passe_hash_hex", kAwaPassword},
                                                        {"code_invite", "123456"}});
  ASSERT_EQ(signed_in.status, 200) << signed_in.erreur();
  const std::string token(signed_in.body.at("token").as_string());
  // The token is 64 lowercase hex characters, the hex form of 32 bytes.
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  const json::object& compte = signed_in.body.at("compte").as_object();
  EXPECT_EQ(compte.at("identifiant"), "awa");
  // None of the credential fields may appear in the returned account.
  for (const char* secret : {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex"})
    EXPECT_FALSE(compte.contains(secret));
  EXPECT_EQ(signed_in.body.at("structure").at("nomOrganisme"), "Transit du Port");

  EXPECT_EQ(post("/api/wifi/rejoindre", {{"code", "123456"}}).erreur(),
            "Cette invitation a déjà été utilisée.");
  // The new token opens the snapshot, and the account inside it again carries no PIN hash.
  const JsonAnswer data = snapshot(token);
  EXPECT_EQ(data.status, 200);
  EXPECT_EQ(data.body.at("compte").at("role"), "gestionnaire");
  EXPECT_FALSE(data.body.at("compte").as_object().contains("pin_hash_hex"));
  EXPECT_EQ(data.body.at("tables").at("dossiers_transit").as_array().size(), 1u);
}

TEST_F(Sessions, SignInRefusalsFollowTheCheckOrder) {
  struct Case {
    json::object body;
    int status;
    std::string erreur;
  };
  // The cases follow the server's check order. An unknown identifier gives 401. A revoked account
  // gives 403 even with a wrong PIN, so revocation is checked before the PIN. An empty, missing,
  // different or one-character-longer PIN each gives the PIN error. A correct PIN with a missing
  // or wrong password gives the password error. A first-access account without new credentials
  // gives 400.
  const std::vector<Case> cases = {
      {{{"identifiant", "personne"}, {"pin_hash_hex", kAwaPin}},
       401,
       "Identifiant introuvable sur l'appareil maître."},
      {{{"identifiant", "ancien"}, {"pin_hash_hex", std::string(64, '9')}},
       403,
       "Ce compte collaborateur a été révoqué par le Propriétaire."},
      {{{"identifiant", "omar"}, {"pin_hash_hex", ""}}, 401, "Code PIN incorrect."},
      {{{"identifiant", "omar"}}, 401, "Code PIN incorrect."},
      {{{"identifiant", "omar"}, {"pin_hash_hex", std::string(64, 'C')}}, 401, "Code PIN incorrect."},
      {{{"identifiant", "omar"}, {"pin_hash_hex", kOmarPin + "0"}}, 401, "Code PIN incorrect."},
      {{{"identifiant", "awa"}, {"pin_hash_hex", kAwaPin}}, 401, "Mot de passe incorrect."},
      {{{"identifiant", "awa"}, {"pin_hash_hex", kAwaPin}, {"mot_de_passe_hash_hex", std::string(64, 'B')}},
       401,
       "Mot de passe incorrect."},
      {{{"identifiant", "nouveau"},
        {"pin_hash_hex", kNouveauPin},
        {"mot_de_passe_hash_hex", kNouveauPassword}},
       400,
       "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre "
       "nouveau PIN "
       "à 6 chiffres."},
  };
  for (const Case& c : cases) {
    advance(60 * kMinuteMs);  // past any delay the earlier failures earned
    const JsonAnswer answer = post("/api/wifi/login", c.body);
    EXPECT_EQ(answer.status, c.status) << json::serialize(c.body);
    EXPECT_EQ(answer.erreur(), c.erreur) << json::serialize(c.body);
    // Every refusal carries ok false next to its message.
    EXPECT_EQ(answer.body.at("ok"), false);
  }
  // No refusal may leave a session behind or an account change for the owner to pull.
  EXPECT_TRUE(session_list().empty());
  EXPECT_TRUE(pull().at("comptes_maj").is_null());
}

TEST_F(Sessions, FirstAccessReplacesTheCredentialsOnTheServerUntilTheOwnerPullsThem) {
  // First access sends the current credentials together with a new salt, PIN hash and password
  // hash that replace them.
  const JsonAnswer signed_in = post("/api/wifi/login", {{"identifiant", "nouveau"},
                                                        {"pin_hash_hex", kNouveauPin},
                                                        {"mot_de_passe_hash_hex", kNouveauPassword},
                                                        {"nouveau_sel_hex", "5e1new"},
                                                        {"nouveau_pin_hash_hex", "new-pin"},
                                                        {"nouveau_mdp_hash_hex", "new-password"}});
  ASSERT_EQ(signed_in.status, 200) << signed_in.erreur();
  // The returned account already has premier_acces cleared.
  EXPECT_EQ(signed_in.body.at("compte").at("premier_acces"), false);

  // A push made before the owner pulled must not bring the old credentials back.
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(sample_snapshot(kStartMs))).ok());
  // The new credentials still work after that push.
  EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "nouveau"},
                                     {"pin_hash_hex", "new-pin"},
                                     {"mot_de_passe_hash_hex", "new-password"}})
                .status,
            200);
  const json::object pulled = pull();
  // The account at index 4 of the pulled list is expected to carry the replaced credentials, with
  // first access cleared.
  const json::object& account = pulled.at("comptes_maj").as_array()[4].as_object();
  EXPECT_EQ(account.at("sel_hex"), "5e1new");
  EXPECT_EQ(account.at("pin_hash_hex"), "new-pin");
  EXPECT_EQ(account.at("mot_de_passe_hash_hex"), "new-password");
  EXPECT_EQ(account.at("premier_acces"), false);
  // Two sessions: one from the first-access sign-in and one from the later sign-in with the new
  // credentials.
  EXPECT_EQ(pulled.at("sessions").as_array().size(), 2u);
  // Once pulled, the account change is not sent again.
  EXPECT_TRUE(pull().at("comptes_maj").is_null());
}

TEST_F(Sessions, AuthenticationRefusesMissingAndUnknownTokens) {
  // No token means "missing"; a well-formed but unknown token means "unknown or expired".
  EXPECT_EQ(snapshot("").erreur(), "Jeton de session manquant.");
  EXPECT_EQ(snapshot("").status, 401);
  EXPECT_EQ(snapshot(std::string(64, '0')).erreur(), "Session inconnue ou expirée.");
  // A lowercase header name and scheme, and spaces after the token, must still be accepted.
  const auto lower_bearer =
      quaivex::testing::round_trip(port_, "GET /api/wifi/snapshot HTTP/1.1\r\nauthorization: bearer " +
                                              sign_in("omar", kOmarPin) + "  \r\n\r\n");
  ASSERT_TRUE(lower_bearer.has_value());
  EXPECT_EQ(lower_bearer->status, 200);
}

TEST_F(Sessions, AnIdleSessionLapsesAfterFiveMinutesAndStaysRevoked) {
  const std::string token = sign_in("omar", kOmarPin);
  // Exactly five minutes of inactivity is still allowed. Idle time counts from the last use, so
  // the next check comes 5 min + 1 ms after that use.
  advance(5 * kMinuteMs);
  EXPECT_EQ(snapshot(token).status, 200) << "exactly five minutes is still allowed";
  advance(5 * kMinuteMs + 1);
  const JsonAnswer idle = snapshot(token);
  EXPECT_EQ(idle.status, 401);
  EXPECT_EQ(idle.erreur(), "Session expirée après 5 minutes d'inactivité.");
  // The lapsed session has been dropped, so a second try gets the revoked message and the owner's
  // list is empty.
  EXPECT_EQ(snapshot(token).erreur(), "Session révoquée par le Propriétaire.");
  EXPECT_TRUE(session_list().empty());
}

TEST_F(Sessions, ASessionEndsTwentyFourHoursAfterSignInEvenWhenUsedEveryFewMinutes) {
  const std::string token = sign_in("omar", kOmarPin);
  // Using the session every 4 minutes never reaches the idle limit. The loop runs while elapsed +
  // 4 min ≤ 1440 min: elapsed takes the values 0, 4, …, 1436, which is 360 uses ending at exactly
  // 24 h, and all of them must succeed.
  for (std::int64_t elapsed = 0; elapsed + 4 * kMinuteMs <= 24 * 60 * kMinuteMs; elapsed += 4 * kMinuteMs) {
    advance(4 * kMinuteMs);
    ASSERT_EQ(snapshot(token).status, 200) << elapsed;
  }
  // One more minute makes 1441 minutes since sign-in, past the fixed 24-hour limit, even though
  // the session was used 4 minutes ago.
  advance(kMinuteMs);
  const JsonAnswer expired = snapshot(token);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.erreur(), "Session expirée (durée maximale de 24 heures atteinte).");
}

TEST_F(Sessions, LogoutAnswersOkWithOrWithoutATokenAndEndsTheSession) {
  // Logout without a token still answers ok.
  const JsonAnswer anonymous = post("/api/wifi/logout", {});
  EXPECT_EQ(anonymous.status, 200);
  EXPECT_EQ(anonymous.body, (json::object{{"ok", true}}));

  const std::string token = sign_in("omar", kOmarPin);
  EXPECT_EQ(post("/api/wifi/logout", {}, token).body, (json::object{{"ok", true}}));
  // A logged-out token gets the same message as one the owner revoked.
  EXPECT_EQ(snapshot(token).erreur(), "Session révoquée par le Propriétaire.");
}

TEST_F(Sessions, TheOwnerSeesEverySessionByItsHandleAndRevokesIt) {
  // Two sign-ins to the same account make two separate sessions.
  const std::string first = sign_in("omar", kOmarPin);
  const std::string second = sign_in("omar", kOmarPin);
  const json::array sessions = session_list();
  ASSERT_EQ(sessions.size(), 2u);
  for (const json::value& session : sessions) {
    // The owner's list shows neither the token nor its digest. Each entry has a 32-character
    // session_id, and its expiry is sign-in time + 86,400,000 ms (24 h).
    EXPECT_FALSE(session.as_object().contains("token"));
    EXPECT_FALSE(session.as_object().contains("token_sha256"));
    EXPECT_EQ(session.at("device_label"), "Téléphone de test");
    EXPECT_EQ(session.at("expire_le_ms"), kStartMs + 86'400'000);
    EXPECT_EQ(session.at("session_id").as_string().size(), 32u);
  }
  // The raw token appears nowhere in the serialized list.
  EXPECT_EQ(json::serialize(sessions).find(first), std::string::npos);

  // Revoking one session_id ends only that session; the other token keeps working.
  runtime_->revoke(std::string(sessions[0].at("session_id").as_string()));
  EXPECT_EQ(snapshot(first).erreur(), "Session révoquée par le Propriétaire.");
  EXPECT_EQ(snapshot(second).status, 200);
  EXPECT_EQ(session_list().size(), 1u);
}

TEST_F(Sessions, APushThatDeactivatesAnAccountRevokesItsSessions) {
  const std::string token = sign_in("omar", kOmarPin);
  json::object snapshot_json = sample_snapshot(kStartMs);
  // The account at index 2 is set inactive, and pushing that snapshot must end the open sessions
  // of that account.
  snapshot_json.at("comptes").as_array()[2].as_object()["actif"] = false;
  ASSERT_TRUE(runtime_->push_snapshot(json::serialize(snapshot_json)).ok());
  EXPECT_EQ(snapshot(token).erreur(), "Session révoquée par le Propriétaire.");
}

TEST_F(Sessions, RepeatedWrongPinsSlowTheAttackerDownUntilTheDelayPasses) {
  // Five wrong PINs in a row. The sixth attempt is refused with 429 even with the right PIN, and
  // the message asks for a 30-second wait.
  for (int attempt = 0; attempt < 5; ++attempt) {
    EXPECT_EQ(
        post("/api/wifi/login", {{"identifiant", "omar"}, {"pin_hash_hex", std::to_string(attempt)}}).status,
        401);
  }
  const JsonAnswer blocked = post("/api/wifi/login", {{"identifiant", "omar"}, {"pin_hash_hex", kOmarPin}});
  EXPECT_EQ(blocked.status, 429);
  EXPECT_EQ(blocked.erreur(), "Trop de tentatives de connexion échouées. Réessayez dans 30 secondes.");
  // The same address is held back for other identifiers too.
  EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "lea"}, {"pin_hash_hex", kLeaPin}}).status, 429);

  // After the 30 s the next wrong PIN is judged normally (401). The attempt after it is held back
  // again, now for 1 minute, so each further failure lengthens the delay.
  advance(30'000);
  EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "omar"}, {"pin_hash_hex", "wrong"}}).status, 401);
  EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "omar"}, {"pin_hash_hex", kOmarPin}}).erreur(),
            "Trop de tentatives de connexion échouées. Réessayez dans 1 minute.");
  advance(60'000);
  // After that minute a correct sign-in succeeds, and the next wrong PIN gives 401 instead of 429.
  EXPECT_FALSE(sign_in("omar", kOmarPin).empty());
  EXPECT_EQ(post("/api/wifi/login", {{"identifiant", "omar"}, {"pin_hash_hex", "wrong"}}).status, 401)
      << "a success starts the count afresh";
}

TEST_F(Sessions, TheStateFileKeepsOnlyTokenDigestsAndIsPrivate) {
  const std::string token = sign_in("omar", kOmarPin);
  // The file must already hold the session created by the sign-in.
  const std::string text = read_state_file();
  ASSERT_FALSE(text.empty());
  // The raw token never reaches the disk; each session keeps a 64-character token_sha256 instead.
  EXPECT_EQ(text.find(token), std::string::npos);
  const json::object file = json::parse(text).as_object();
  EXPECT_EQ(file.at("sessions").as_array().size(), 1u);
  EXPECT_EQ(file.at("sessions").as_array()[0].at("token_sha256").as_string().size(), 64u);
  EXPECT_TRUE(file.at("applied_op_uuids").as_array().empty());
  // No ".tmp" file may be left next to the state file after it is written.
  EXPECT_FALSE(std::filesystem::exists(state_file().string() + ".tmp"));
}

TEST_F(Sessions, SessionsAndAppliedOperationsSurviveARestart) {
  // One session is kept and one is ended by logout. An upsert under a fixed op_uuid is applied
  // before the restart.
  const std::string kept = sign_in("omar", kOmarPin);
  const std::string ended = sign_in("awa", kAwaPin, kAwaPassword);
  ASSERT_EQ(upsert(kept, {{"id", "n1"}}, "op-before-restart").status, 200);
  post("/api/wifi/logout", {}, ended);
  // The revision is read before the restart so the restart can be checked not to lower it.
  const auto revision = runtime_->status().at("revision").to_number<std::int64_t>();

  restart();
  // Only the kept session survives, and the logged-out token is unknown after the restart.
  EXPECT_EQ(session_list().size(), 1u);
  EXPECT_EQ(snapshot(kept).status, 200);
  EXPECT_EQ(snapshot(ended).erreur(), "Session inconnue ou expirée.");
  // Replaying the same op_uuid after the restart is reported as idempotent, so applied operation
  // ids are restored from the file.
  EXPECT_EQ(upsert(kept, {{"id", "n1"}}, "op-before-restart").body.at("idempotent"), true);
  EXPECT_GE(runtime_->status().at("revision").to_number<std::int64_t>(), revision);
}

TEST_F(Sessions, AnUnreadableStateFileChangesNothing) {
  const std::string token = sign_in("omar", kOmarPin);
  {
    // The state file is overwritten with text that is not JSON, and start is called on the running
    // server.
    std::ofstream out(state_file(), std::ios::trunc);
    out << "{not json";
  }
  ASSERT_TRUE(runtime_->start(port_, "{}").ok());
  // The live session must still work after that.
  EXPECT_EQ(snapshot(token).status, 200);
}

}  // namespace
}  // namespace quaivex::wifi::testing
