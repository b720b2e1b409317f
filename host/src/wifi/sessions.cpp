/*
 * Signs collaborators in against the accounts and invitations in SharingState and manages the
 * sessions that follow. The salt and join routes give a client an account's salt and credential
 * flags before sign-in. sign_in_route checks the PIN and password hashes it is sent, applies a
 * first-access credential change and creates a session, returning its random token once while
 * storing only its SHA-256. authenticate checks that token on each later request and refreshes its
 * activity time. Logout and revocation only mark sessions revoquee; make_room_for_session is the
 * one place that removes them. Wrong guesses are slowed by GuessThrottle, and invitation codes
 * also by a shared FailureBudget.
 */
#include "wifi/sessions.h"

#include <algorithm>
#include <optional>

#include "core/constant_time.h"
#include "core/sha256.h"
#include "core/text.h"
#include "http/parser.h"
#include "wifi/json_values.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

constexpr std::size_t kDeviceLabelMaxCharacters = 80;

bool is_active_account(const json::object& account) {
  return is_true(account, "actif");
}

// `lowered` must already be lowercase ASCII, since only the stored identifier is lowered here. The
// first matching account wins, and entries that are not objects are skipped.
std::optional<std::size_t> account_index_by_identifiant(const SharingState& state, std::string_view lowered) {
  for (std::size_t i = 0; i < state.comptes.size(); ++i) {
    const json::value& value = state.comptes[i];
    if (!value.is_object()) continue;
    const auto* identifiant = value.get_object().if_contains("identifiant");
    if (identifiant != nullptr && identifiant->is_string() &&
        lower_ascii(identifiant->get_string()) == lowered) {
      return i;
    }
  }
  return std::nullopt;
}

// Compares the account's "id" member as text; a missing or non-text id reads as "".
const json::object* find_account_by_id(const SharingState& state, std::string_view id) {
  for (const json::value& value : state.comptes) {
    if (value.is_object() && text_or(value.get_object(), "id") == id) return &value.get_object();
  }
  return nullptr;
}

// The first `limit` code points of a UTF-8 text.
std::string first_characters(std::string_view text, std::size_t limit) {
  // Counts a character at each byte that is not a UTF-8 continuation byte (10xxxxxx), then steps
  // over its continuation bytes. A two-byte é therefore counts once, and the cut never splits a
  // character.
  std::size_t characters = 0;
  std::size_t end = 0;
  while (end < text.size() && characters < limit) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  return std::string(text.substr(0, end));
}

std::string query_parameter(std::string_view query, std::string_view name) {
  while (true) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    const std::size_t equals = part.find('=');
    // Only the part before '=' is compared, undecoded, and the first matching part wins. For
    // "x=1&identifiant=abc" with name "identifiant" the result is "abc"; a bare "identifiant" with
    // no '=' gives "".
    if (part.substr(0, equals) == name) {
      return equals == std::string_view::npos ? std::string() : http::percent_decode(part.substr(equals + 1));
    }
    if (amp == std::string_view::npos) return {};
    query.remove_prefix(amp + 1);
  }
}

// What the salt and join routes tell about an account before sign-in.
void describe_credentials(const json::object& account, json::object& into) {
  into["premier_acces"] = is_true(account, "premier_acces");
  // Reports only whether a password hash exists; the PIN and password hashes themselves are never
  // sent.
  into["a_mot_de_passe"] = !text_or(account, "mot_de_passe_hash_hex").empty();
  into["sel_hex"] = text_or(account, "sel_hex");
}

bool revoke_where(SharingState& state, auto&& matches) {
  // Marks every matching session rather than stopping at the first, and leaves them in the list.
  // Returns true when at least one matched.
  bool found = false;
  for (Session& session : state.sessions) {
    if (matches(session)) {
      session.revoquee = true;
      found = true;
    }
  }
  return found;
}

// Drops the sessions past their 24 hours, then the account's sessions that can no longer be used, then
// its oldest live ones until a new one fits under kSessionsPerAccount.
void make_room_for_session(SharingState& state, std::string_view compte_id, std::int64_t now_ms) {
  std::erase_if(state.sessions, [&](const Session& s) {
    // Expired sessions of every account are removed, but of the rest only this account's sessions
    // that active_at rejects.
    return s.expire_le_ms <= now_ms || (s.compte_id == compte_id && !s.active_at(now_ms));
  });
  auto kept =
      static_cast<std::size_t>(std::count_if(state.sessions.begin(), state.sessions.end(),
                                             [&](const Session& s) { return s.compte_id == compte_id; }));
  // state.sessions gains entries only through push_back in sign_in_route, so the first match is
  // this account's oldest session. The loop stops one below kSessionsPerAccount, leaving room for
  // the session pushed right after.
  while (kept >= kSessionsPerAccount) {
    const auto oldest = std::find_if(state.sessions.begin(), state.sessions.end(),
                                     [&](const Session& s) { return s.compte_id == compte_id; });
    state.sessions.erase(oldest);
    --kept;
  }
}

}  // namespace

json::object public_account(const json::object& account) {
  // Returns a copy with the salt and both credential hashes removed; this is what clients are
  // given and what authenticate returns.
  json::object copy = account;
  copy.erase("sel_hex");
  copy.erase("pin_hash_hex");
  copy.erase("mot_de_passe_hash_hex");
  return copy;
}

json::object session_record(const Session& session) {
  // The token digest is not part of the record.
  return {
      {"session_id", session.session_id},
      {"compte_id", session.compte_id},
      {"identifiant", session.identifiant},
      {"nom_complet", session.nom_complet},
      {"role", session.role},
      {"device_label", session.device_label},
      {"cree_le_ms", session.cree_le_ms},
      {"derniere_activite_ms", session.derniere_activite_ms},
      {"expire_le_ms", session.expire_le_ms},
      {"revoquee", session.revoquee},
  };
}

json::array active_session_records(const SharingState& state, std::int64_t now_ms) {
  json::array records;
  for (const Session& session : state.sessions) {
    if (session.active_at(now_ms)) records.push_back(session_record(session));
  }
  return records;
}

ApiAnswer salt_route(const SharingState& state, GuessThrottle& throttle, std::string_view query,
                     const RequestContext& context) {
  // Only the address key is checked and charged, because an empty identifier gives no identifier
  // key a failure. A found identifier clears nothing, so a known one does not unblock an address.
  if (const auto wait = throttle.wait_for("", context.peer_address, context.now_ms)) {
    return refusal(429, throttle_message(kTooManyUnknownIdentifiers, *wait));
  }
  // Trimmed and lowered so the match ignores surrounding spaces and ASCII case, as in sign-in.
  const std::string identifiant = lower_ascii(trim(query_parameter(query, "identifiant")));
  const auto index = account_index_by_identifiant(state, identifiant);
  if (!index) {
    throttle.record_failure("", context.peer_address, context.now_ms);
    return refusal(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
  }
  const json::object& account = state.comptes[*index].get_object();
  // A revoked account is refused without counting a failure, since the identifier did exist.
  if (!is_active_account(account)) return refusal(403, "Ce compte a été révoqué par le Propriétaire.");
  ApiAnswer answer;
  answer.body["ok"] = true;
  describe_credentials(account, answer.body);
  return answer;
}

ApiAnswer join_route(SharingState& state, GuessThrottles& throttles, const json::object& body,
                     const RequestContext& context) {
  const std::int64_t now_ms = context.now_ms;
  // Two holds apply: the per-address throttle and the budget shared by all addresses. A wrong code
  // charges both.
  if (const auto wait = throttles.join.wait_for("", context.peer_address, now_ms)) {
    return refusal(429, throttle_message(kTooManyCodes, *wait));
  }
  if (const auto wait = throttles.failed_joins.wait_for(now_ms)) {
    return refusal(429, throttle_message(kTooManyCodesEverywhere, *wait));
  }
  const std::string code(trim(text_or(body, "code")));
  json::object* invitation = nullptr;
  for (json::value& value : state.invitations) {
    if (value.is_object() && text_or(value.get_object(), "code") == code) {
      invitation = &value.get_object();
      break;
    }
  }
  if (invitation == nullptr) {
    throttles.join.record_failure("", context.peer_address, now_ms);
    throttles.failed_joins.record_failure(now_ms);
    return refusal(404, "Code d'invitation introuvable sur l'appareil maître.");
  }
  // Any existing code, even a used or expired one, clears the address's failures, because the
  // guess itself was right.
  throttles.join.record_success("", context.peer_address);
  if (text_or(*invitation, "statut") == "consommee")
    return refusal(400, "Cette invitation a déjà été utilisée.");
  const auto expires = whole_number(*invitation, "expire_le_ms");
  // A missing or non-positive expiry never expires. A past one is stored as "expiree" and the
  // invitations are flagged as changed.
  if (expires && *expires > 0 && *expires < now_ms) {
    (*invitation)["statut"] = "expiree";
    state.invitations_changed = true;
    return refusal(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }

  // An empty identifier on either side never matches, so an incomplete invitation names nobody.
  const std::string collaborateur_id = text_or(*invitation, "collaborateur_id");
  const std::string identifiant = lower_ascii(text_or(*invitation, "identifiant"));
  const json::object* account = nullptr;
  for (const json::value& value : state.comptes) {
    if (!value.is_object()) continue;
    const json::object& candidate = value.get_object();
    const std::string id = text_or(candidate, "id");
    const std::string candidate_identifiant = lower_ascii(text_or(candidate, "identifiant"));
    // Takes the first account that matches either the invitation's collaborateur_id or its
    // identifier, compared without ASCII case.
    if ((!id.empty() && id == collaborateur_id) ||
        (!candidate_identifiant.empty() && candidate_identifiant == identifiant)) {
      account = &candidate;
      break;
    }
  }
  if (account == nullptr) return refusal(404, "Compte collaborateur associé introuvable.");
  if (!is_active_account(*account)) return refusal(403, "Ce compte collaborateur a été révoqué.");

  (*invitation)["statut"] = "reservee";
  state.invitations_changed = true;
  ApiAnswer answer;
  answer.body["ok"] = true;
  answer.body["identifiant"] = text_or(*account, "identifiant");
  answer.body["nom_complet"] = text_or(*account, "nom_complet");
  answer.body["role"] = text_or(*account, "role", "operateur");
  describe_credentials(*account, answer.body);
  return answer;
}

ApiAnswer sign_in_route(SharingState& state, GuessThrottle& throttle, const json::object& body,
                        const RequestContext& context) {
  const std::string identifiant = lower_ascii(trim(text_or(body, "identifiant")));
  const std::string pin = text_or(body, "pin_hash_hex");
  const std::string password = text_or(body, "mot_de_passe_hash_hex");
  const std::string new_salt = text_or(body, "nouveau_sel_hex");
  const std::string new_pin = text_or(body, "nouveau_pin_hash_hex");
  const std::string new_password = text_or(body, "nouveau_mdp_hash_hex");
  const std::string code_invite(trim(text_or(body, "code_invite")));
  const auto* label_value = body.if_contains("device_label");
  // Falls back to a default when the label is absent or not text, then cuts it to 80 code points.
  const std::string device_label = first_characters(label_value != nullptr && label_value->is_string()
                                                        ? std::string_view(label_value->get_string())
                                                        : std::string_view("Appareil collaborateur"),
                                                    kDeviceLabelMaxCharacters);

  // Checked before any lookup, so a blocked identifier or address learns nothing more, not even
  // whether the account exists.
  if (const auto wait = throttle.wait_for(identifiant, context.peer_address, context.now_ms)) {
    return refusal(429, throttle_message(kTooManySignIns, *wait));
  }
  const auto index = account_index_by_identifiant(state, identifiant);
  if (!index) {
    // An unknown identifier charges the address only, so made-up names never add identifier keys
    // to the throttle table.
    throttle.record_failure("", context.peer_address, context.now_ms);
    return refusal(401, "Identifiant introuvable sur l'appareil maître.");
  }
  json::object* account = &state.comptes[*index].get_object();
  if (!is_active_account(*account))
    return refusal(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
  const std::string expected_pin = text_or(*account, "pin_hash_hex");
  // An empty PIN never passes, even against an account with no stored PIN hash. Both comparisons
  // run in constant time.
  if (pin.empty() || !constant_time_equal(pin, expected_pin)) {
    throttle.record_failure(identifiant, context.peer_address, context.now_ms);
    return refusal(401, "Code PIN incorrect.");
  }
  const std::string expected_password = text_or(*account, "mot_de_passe_hash_hex");
  // A password is required only when the account has a password hash. A wrong password charges the
  // identifier and the address, just as a wrong PIN does.
  if (!expected_password.empty() && !constant_time_equal(password, expected_password)) {
    throttle.record_failure(identifiant, context.peer_address, context.now_ms);
    return refusal(401, "Mot de passe incorrect.");
  }
  // Success clears both keys before the first-access check, so a refusal for missing new
  // credentials costs no attempt.
  throttle.record_success(identifiant, context.peer_address);

  // On first access all three new values must be sent. They replace the stored salt and hashes,
  // clear premier_acces and record an accounts content change.
  if (is_true(*account, "premier_acces")) {
    if (new_salt.empty() || new_pin.empty() || new_password.empty()) {
      return refusal(
          400,
          "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et "
          "votre nouveau PIN à 6 chiffres.");
    }
    (*account)["sel_hex"] = new_salt;
    (*account)["pin_hash_hex"] = new_pin;
    (*account)["mot_de_passe_hash_hex"] = new_password;
    (*account)["premier_acces"] = false;
    state.comptes_changed = true;
    ContentChange change;
    change.accounts = true;
    state.content.record(std::move(change));
  }
  if (!code_invite.empty()) {
    // Every invitation with this code is marked consumed; an unknown code is ignored.
    for (json::value& value : state.invitations) {
      if (value.is_object() && text_or(value.get_object(), "code") == code_invite) {
        value.get_object()["statut"] = "consommee";
        state.invitations_changed = true;
      }
    }
  }

  // Only the token's SHA-256 is kept in the state, never the token itself, which is returned once
  // in this answer.
  const std::string token = random_hex(context.random, 32);
  Session session;
  session.session_id = random_hex(context.random, 16);
  session.token_sha256 = sha256_hex(token);
  session.compte_id = text_or(*account, "id");
  session.identifiant = text_or(*account, "identifiant");
  session.nom_complet = text_or(*account, "nom_complet");
  session.role = text_or(*account, "role", "operateur");
  session.device_label = device_label;
  session.cree_le_ms = context.now_ms;
  session.derniere_activite_ms = context.now_ms;
  session.expire_le_ms = context.now_ms + kSessionLifetimeMs;
  // Room is made before the push, so the new session is never the one dropped.
  make_room_for_session(state, session.compte_id, context.now_ms);
  state.sessions.push_back(std::move(session));

  ApiAnswer answer;
  answer.body["ok"] = true;
  answer.body["token"] = token;
  answer.body["compte"] = public_account(*account);
  answer.body["structure"] = state.structure;
  answer.body["revision"] = state.revision;
  // Set because the sessions, and possibly the accounts or invitations, changed.
  answer.state_changed = true;
  return answer;
}

ApiAnswer logout_route(SharingState& state, std::string_view token) {
  // An empty or unknown token still gets ok. Matching sessions are marked revoked, not removed.
  if (!token.empty()) {
    const std::string digest = sha256_hex(token);
    revoke_where(state, [&](const Session& s) { return constant_time_equal(s.token_sha256, digest); });
  }
  return ApiAnswer{200, {{"ok", true}}, true};
}

bool revoke_session(SharingState& state, std::string_view handle_or_token) {
  if (handle_or_token.empty()) return false;
  const std::string digest = sha256_hex(handle_or_token);
  return revoke_where(state, [&](const Session& s) {
    // Both comparisons are computed before they are combined, so each session costs the same
    // whichever one matches.
    const bool by_handle = constant_time_equal(s.session_id, handle_or_token);
    const bool by_token = constant_time_equal(s.token_sha256, digest);
    return by_handle || by_token;
  });
}

void revoke_sessions_without_active_account(SharingState& state) {
  for (Session& session : state.sessions) {
    const json::object* account = find_account_by_id(state, session.compte_id);
    // A session whose account was removed or made inactive is marked revoked, whether or not it is
    // still in use.
    if (account == nullptr || !is_active_account(*account)) session.revoquee = true;
  }
}

std::variant<json::object, ApiAnswer> authenticate(SharingState& state, std::string_view token,
                                                   std::int64_t now_ms) {
  // Checks run in this order: missing token, unknown digest, revoked, past expire_le_ms, idle past
  // kSessionIdleLimitMs, account gone, account inactive. Only the expiry, idle and inactive cases
  // mark the session revoked; a missing account is refused without touching the session.
  if (token.empty()) return refusal(401, "Jeton de session manquant.");
  const std::string digest = sha256_hex(token);
  const auto session = std::find_if(state.sessions.begin(), state.sessions.end(), [&](const Session& s) {
    return constant_time_equal(s.token_sha256, digest);
  });
  if (session == state.sessions.end()) return refusal(401, "Session inconnue ou expirée.");
  if (session->revoquee) return refusal(401, "Session révoquée par le Propriétaire.");
  // The comparison is strict, so a session is still accepted at exactly its expiry millisecond.
  if (session->expire_le_ms < now_ms) {
    session->revoquee = true;
    return refusal(401, "Session expirée (durée maximale de 24 heures atteinte).");
  }
  // Clamped at zero so a clock that moved back never counts as idle time.
  const std::int64_t idle = std::max<std::int64_t>(0, now_ms - session->derniere_activite_ms);
  if (idle > kSessionIdleLimitMs) {
    session->revoquee = true;
    return refusal(401, "Session expirée après 5 minutes d'inactivité.");
  }
  const json::object* account = find_account_by_id(state, session->compte_id);
  if (account == nullptr) return refusal(401, "Compte collaborateur introuvable.");
  if (!is_active_account(*account)) {
    session->revoquee = true;
    return refusal(401, "Ce compte a été révoqué par le Propriétaire.");
  }
  // Each accepted request restarts the idle clock.
  session->derniere_activite_ms = now_ms;
  return public_account(*account);
}

}  // namespace quaivex::wifi
