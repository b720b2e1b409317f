#include "wifi/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cerrno>

#include "core/name_cleaning.h"
#include "http/unique_fd.h"
#include "wifi/json_values.h"
#include "wifi/sessions.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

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
  if (is_true(stored, "revoquee") || !expires || *expires <= now_ms) return std::nullopt;
  Session session;
  session.token_sha256 = text_or(stored, "token_sha256");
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

}  // namespace

std::filesystem::path state_file_path(const std::filesystem::path& data_home,
                                      std::string_view identifiant_paquet) {
  return data_home / "KORVEL" / clean_name(identifiant_paquet, "com.korvel.app") / "wifi_state.json";
}

std::string state_file_text(const SharingState& state) {
  json::array sessions;
  for (const Session& session : state.sessions) sessions.push_back(stored_session(session));
  json::array applied;
  for (const std::string& op_uuid : state.applied_op_uuids) applied.push_back(json::string(op_uuid));
  return json::serialize(json::object{{"sessions", std::move(sessions)},
                                      {"applied_op_uuids", std::move(applied)},
                                      {"revision", state.revision}});
}

void load_state_file_text(SharingState& state, std::string_view text, std::int64_t now_ms) {
  boost::system::error_code error;
  const json::value parsed = json::parse(text, error);
  if (error || !parsed.is_object()) return;
  const json::object& file = parsed.get_object();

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
  if (const auto* revision = file.if_contains("revision"); revision != nullptr) {
    if (const auto stored = whole_number(revision); stored && *stored > 0) {
      state.revision = std::max(state.revision, static_cast<std::uint64_t>(*stored));
    } else if (revision->is_uint64()) {
      state.revision = std::max(state.revision, revision->get_uint64());
    }
  }
}

bool write_private_file_atomically(const std::filesystem::path& path, std::string_view content) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    http::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) return false;
    // A temporary file left behind by a crash keeps its old rights unless they are reset here.
    ::fchmod(fd.get(), 0600);
    while (!content.empty()) {
      const ssize_t written = ::write(fd.get(), content.data(), content.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        ::unlink(temporary.c_str());
        return false;
      }
      content.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace quaivex::wifi
