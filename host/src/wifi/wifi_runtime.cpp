#include "wifi/wifi_runtime.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "http/gzip.h"
#include "http/parser.h"
#include "platform/atomic_file.h"
#include "wifi/address_discovery.h"
#include "wifi/exchange.h"
#include "wifi/json_values.h"
#include "wifi/routes.h"
#include "wifi/sessions.h"
#include "wifi/state_file.h"
#include "wifi/static_files.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

constexpr std::uint16_t kDefaultPort = 47820;
// Content tags carry this many random bytes drawn at start, so a tag from an earlier run never matches.
constexpr std::size_t kRunTagBytes = 4;
constexpr int kPortAttempts = 10;
// Join and sign-in bodies are a few hundred bytes; a mutation may carry a large record.
constexpr std::size_t kCredentialBodyBytes = 16 * 1024;
constexpr std::size_t kMutationBodyBytes = http::kMaxBodyBytes;
// What parsing one mutation may cost at most: a few times the largest body.
constexpr std::size_t kMutationParseBytes = 4 * kMutationBodyBytes;

http::Response json_response(int status, const json::object& body) {
  return http::Response{status, "application/json; charset=utf-8", {}, json::serialize(body)};
}

http::Response json_response(const ApiAnswer& answer) {
  return json_response(answer.status, answer.body);
}

http::Response too_large() {
  return json_response(refusal(413, "Requête trop volumineuse"));
}

std::size_t body_limit(ApiRoute route) {
  switch (route) {
    case ApiRoute::Join:
    case ApiRoute::SignIn:
      return kCredentialBodyBytes;
    case ApiRoute::Mutate:
      return kMutationBodyBytes;
    default:
      return 0;  // the route reads nothing from a body, so none is read
  }
}

bool needs_session(ApiRoute route) {
  return route == ApiRoute::Snapshot || route == ApiRoute::Mutate;
}

std::optional<std::string> non_empty(const EnvironmentLookup& env, const char* name) {
  auto value = env(name);
  if (value && !value->empty()) return value;
  return std::nullopt;
}

}  // namespace

Clock system_clock() {
  return [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
}

std::optional<std::filesystem::path> WifiSettings::default_development_folder() {
#ifdef QUAIVEX_WIFI_READS_DEVELOPMENT_FOLDER
  return std::filesystem::path("../dist");
#else
  return std::nullopt;
#endif
}

WifiSettings settings_from_environment(const EnvironmentLookup& env,
                                       std::optional<std::filesystem::path> data_home) {
  WifiSettings settings;
  settings.data_home = std::move(data_home);
  if (auto bind = non_empty(env, "QUAIVEX_WIFI_BIND")) settings.bind_address = *bind;
  settings.advertised_ip = non_empty(env, "QUAIVEX_WIFI_IP");
  return settings;
}

WifiRuntime::WifiRuntime(WifiSettings settings)
    : settings_(std::move(settings)), run_(random_hex(settings_.random, kRunTagBytes)) {
  if (settings_.embedded == nullptr) settings_.embedded = &EmbeddedStore::bundled();
}

WifiRuntime::~WifiRuntime() {
  std::lock_guard lifecycle(lifecycle_mutex_);
  running_.store(false);
  server_.reset();
}

Result<std::string> WifiRuntime::start(std::uint16_t port, std::string_view snapshot_json) {
  std::lock_guard lifecycle(lifecycle_mutex_);
  boost::system::error_code error;
  json::value snapshot = parse_snapshot(snapshot_json, error);
  if (!error) {
    std::vector<SharedTable> replaced;  // freed after the lock is released
    std::shared_ptr<const PublishedContent> stale;
    std::lock_guard lock(mutex_);
    replaced = state_.tables;
    apply_snapshot(state_, std::move(snapshot));
    // Once per host run: later starts keep the sessions, and their last activity, held in memory.
    if (!state_file_loaded_) load_state_file_locked();
    stale = take_stale_content_locked();
  }
  if (running_.load()) return Result<std::string>::success(json::serialize(status()));

  server_.reset();  // a server stopped earlier: its listener is already closed
  http::ServerLimits limits;
  limits.error_texts.cannot_listen = "Impossible d'ouvrir le port Wi-Fi local";
  limits.error_texts.no_local_address = "Adresse locale indisponible";
  limits.error_texts.cannot_configure = "Configuration socket impossible";
  const http::ListenOptions listen{settings_.bind_address, port == 0 ? kDefaultPort : port, kPortAttempts,
                                   true};
  auto started = http::Server::start(
      listen, [this](const http::Request& request) { return handle(request); }, limits,
      [this](const http::Request& head) { return check_head(head); });
  if (!started.ok()) return Result<std::string>::failure(started.error());
  server_ = std::move(started).value();

  const std::string ip = settings_.advertised_ip ? *settings_.advertised_ip : discover_local_address();
  {
    std::lock_guard lock(mutex_);
    state_.ip = ip;
    state_.port = server_->port();
  }
  running_.store(true);
  return Result<std::string>::success(json::serialize(status()));
}

void WifiRuntime::request_stop() noexcept {
  running_.store(false);
  std::lock_guard lifecycle(lifecycle_mutex_);
  running_.store(false);  // again, in case a start finished while this call waited for it
  if (server_) server_->stop();
}

json::object WifiRuntime::status() const {
  const bool actif = running_.load();
  std::lock_guard lock(mutex_);
  return status_locked(actif, settings_.clock());
}

json::object WifiRuntime::status_locked(bool actif, std::int64_t now_ms) const {
  json::object status;
  status["actif"] = actif;
  status["ip"] = state_.ip;
  status["port"] = state_.port;
  status["url_base"] = actif ? "http://" + state_.ip + ":" + std::to_string(state_.port) : std::string();
  status["sessions"] = active_session_records(state_, now_ms);
  status["revision"] = state_.revision;
  return status;
}

Result<std::string> WifiRuntime::push_snapshot(std::string_view snapshot_json) {
  boost::system::error_code error;
  json::value snapshot = parse_snapshot(snapshot_json, error);
  if (error) return Result<std::string>::failure("Snapshot JSON invalide : " + error.message());
  std::vector<SharedTable> replaced;  // freed after the lock is released
  std::shared_ptr<const PublishedContent> stale;
  std::lock_guard lock(mutex_);
  replaced = state_.tables;
  apply_snapshot(state_, std::move(snapshot));
  stale = take_stale_content_locked();
  return Result<std::string>::success(
      json::serialize(json::object{{"ok", true}, {"revision", state_.revision}}));
}

std::string WifiRuntime::pull() {
  std::lock_guard lock(mutex_);
  std::string record = json::serialize(wifi::pull(state_, settings_.clock()));
  // Should this write fail, a restart hands the same mutations over again; the owner's store ignores
  // operations it already applied.
  save_state_file_locked();
  return record;
}

void WifiRuntime::revoke(std::string_view handle_or_token) {
  std::lock_guard lock(mutex_);
  revoke_session(state_, handle_or_token);
  save_state_file_locked();
}

http::Response WifiRuntime::handle(const http::Request& request) noexcept {
  try {
    const RouteMatch match = match_route(request.method, request.path);
    switch (match.kind) {
      case RouteKind::Preflight:
        return http::Response{204, "text/plain", {}, ""};
      case RouteKind::MethodNotAllowed:
        return http::Response{405, "text/plain", {}, "Method Not Allowed"};
      case RouteKind::StaticFile:
        return serve_static(
            request.path,
            StaticFileSources{*settings_.embedded, settings_.development_folder, &compressed_files_},
            http::accepts_gzip(request));
      case RouteKind::Api:
        return answer_api(match.api, request);
    }
    return http::Response{405, "text/plain", {}, "Method Not Allowed"};
  } catch (...) {
    try {
      return json_response(refusal(500, "Erreur interne du serveur Wi-Fi."));
    } catch (...) {
      return http::Response{500, "text/plain", {}, ""};
    }
  }
}

http::HeadDecision WifiRuntime::check_head(const http::Request& head) noexcept {
  http::HeadDecision decision;
  try {
    const RouteMatch match = match_route(head.method, head.path);
    if (match.kind != RouteKind::Api) return decision;
    decision.body_limit = body_limit(match.api);
    const auto declared = head.header("content-length");
    if (declared && http::parse_content_length(*declared) > decision.body_limit && decision.body_limit > 0) {
      decision.answer = too_large();
      return decision;
    }
    if (!needs_session(match.api)) return decision;
    // Refused before a byte of the body is read, so only signed-in devices can make the server hold one.
    std::lock_guard lock(mutex_);
    auto account = authenticate(state_, bearer_token(head), settings_.clock());
    if (auto* refused = std::get_if<ApiAnswer>(&account)) {
      decision.answer = json_response(*refused);
    } else {
      decision.privileged = true;
    }
  } catch (...) {
    decision.answer = http::Response{500, "text/plain", {}, "Internal Server Error"};
  }
  return decision;
}

http::Response WifiRuntime::answer_api(ApiRoute route, const http::Request& request) {
  const std::size_t parse_limit = route == ApiRoute::Mutate ? kMutationParseBytes : 4 * kCredentialBodyBytes;
  const std::optional<json::object> parsed =
      body_limit(route) == 0 ? json::object() : parse_body(request.body, parse_limit);
  if (!parsed) return too_large();
  const json::object& body = *parsed;
  const std::string token = bearer_token(request);

  // Decided under the lock; the server writes the answer after the lock is released. A snapshot answer
  // is even serialised outside it, from tables that no change can touch while they are shared.
  std::unique_lock lock(mutex_);
  const std::int64_t now = settings_.clock();
  const RequestContext context{now, request.peer_address, settings_.random};
  ApiAnswer answer;
  switch (route) {
    case ApiRoute::Info: {
      const auto* name =
          state_.structure.is_object() ? state_.structure.get_object().if_contains("nomOrganisme") : nullptr;
      answer.body = {
          {"mode_principal", true},
          {"app_nom", state_.app_nom},
          {"app_version", state_.app_version},
          {"structure_nom", name != nullptr && name->is_string() ? name->get_string() : "Mon Entreprise"},
          {"revision", state_.revision}};
      break;
    }
    case ApiRoute::Salt:
      answer = salt_route(state_, throttles_.salt, request.query, context);
      break;
    case ApiRoute::Join:
      answer = join_route(state_, throttles_, body, context);
      break;
    case ApiRoute::SignIn:
      answer = sign_in_route(state_, throttles_.sign_in, body, context);
      break;
    case ApiRoute::Logout:
      answer = logout_route(state_, token);
      break;
    case ApiRoute::Snapshot: {
      auto account = authenticate(state_, token, now);
      if (auto* refused = std::get_if<ApiAnswer>(&account)) return json_response(*refused);
      return answer_snapshot(request, std::get<json::object>(account), lock);
    }
    case ApiRoute::Mutate: {
      auto account = authenticate(state_, token, now);
      if (auto* refused = std::get_if<ApiAnswer>(&account)) return json_response(*refused);
      auto planned = plan_mutation(state_, std::get<json::object>(account), body, now);
      if (auto* decided = std::get_if<ApiAnswer>(&planned)) return json_response(*decided);
      MutationPlan& plan = std::get<MutationPlan>(planned);
      // On disk before it is applied or acknowledged: what a device was told is accepted survives a crash.
      if (!save_state_file_locked(&plan)) {
        return json_response(refusal(503,
                                     "Modification non enregistrée : l'appareil maître ne peut pas écrire "
                                     "ses données (disque plein ?). Réessayez plus tard."));
      }
      // The bytes of the content before this change are of no further use; letting them go now means
      // the table it changes is copied only when an answer is being written from it.
      published_.reset();
      return json_response(apply_mutation(state_, std::move(plan)));
    }
  }
  if (answer.state_changed) save_state_file_locked();
  return json_response(answer);
}

std::shared_ptr<const PublishedContent> WifiRuntime::take_stale_content_locked() {
  if (published_ && published_->version() != state_.content.version()) return std::move(published_);
  return nullptr;
}

http::Response WifiRuntime::answer_snapshot(const http::Request& request, const json::object& account,
                                            std::unique_lock<std::mutex>& lock) {
  // The content answered before is let go only after the lock is released.
  std::shared_ptr<const PublishedContent> previous;
  if (!published_ || published_->version() != state_.content.version()) {
    previous = std::exchange(published_, publish(state_, run_));
  }
  const std::shared_ptr<const PublishedContent> published = published_;
  const std::uint64_t revision = state_.revision;
  const NamedVersions named = named_versions(request.header("if-none-match").value_or(""), run_);
  if (named.any ||
      std::find(named.versions.begin(), named.versions.end(), published->version()) != named.versions.end()) {
    lock.unlock();
    return http::Response{304, "application/json; charset=utf-8", {{"ETag", published->tag()}}, ""};
  }
  // The first named version still held gets the changes since; gathered under the lock, made into bytes
  // after it.
  std::optional<std::uint64_t> base;
  std::optional<ContentChange> change;
  for (const std::uint64_t version : named.versions) {
    if (published->holds_change_list(version)) {
      base = version;
      break;
    }
    if ((change = state_.content.since(version))) {
      base = version;
      break;
    }
  }
  lock.unlock();
  const bool compress = http::accepts_gzip(request);
  if (base) {
    if (auto changes =
            published->change_answer(*base, change ? &*change : nullptr, revision, account, compress)) {
      return std::move(*changes);
    }
  }
  return published->full_answer(revision, account, compress);
}

bool WifiRuntime::save_state_file_locked(const MutationPlan* accepted) const {
  if (!settings_.data_home) return true;
  const auto error = write_file_atomically(state_file_path(*settings_.data_home, state_.identifiant_paquet),
                                           state_file_text(state_, accepted), FileAccess::Private);
  return !error;
}

void WifiRuntime::load_state_file_locked() {
  state_file_loaded_ = true;
  if (!settings_.data_home) return;
  std::ifstream in(state_file_path(*settings_.data_home, state_.identifiant_paquet), std::ios::binary);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  load_state_file_text(state_, text, settings_.clock());
  restore_pending_mutations(state_);
  // Sessions of accounts revoked while the host was away must not come back as active.
  revoke_sessions_without_active_account(state_);
}

}  // namespace quaivex::wifi
