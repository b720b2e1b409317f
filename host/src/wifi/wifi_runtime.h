#pragma once

#include <atomic>
#include <boost/json.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "assets/embedded_store.h"
#include "core/random.h"
#include "core/result.h"
#include "http/message.h"
#include "http/server.h"
#include "wifi/sessions.h"
#include "wifi/sharing_state.h"
#include "wifi/static_files.h"

namespace quaivex::wifi {

enum class ApiRoute;
struct MutationPlan;
class PublishedContent;

// Milliseconds since 1970 UTC. Injected so that expiry rules are tested without waiting.
using Clock = std::function<std::int64_t()>;
Clock system_clock();

struct WifiSettings {
  // Base of the state file (the per-user data folder); none: no state file is read or written.
  std::optional<std::filesystem::path> data_home;
  std::string bind_address = "0.0.0.0";
  // The address shown to collaborators; none: found by address discovery.
  std::optional<std::string> advertised_ip;
  Clock clock = system_clock();
  RandomSource random = system_random_source();
  const EmbeddedStore* embedded = nullptr;  // none: the files compiled into the host
  // The app's build folder, read for files missing from the embedded ones; development builds only.
  std::optional<std::filesystem::path> development_folder = default_development_folder();

  static std::optional<std::filesystem::path> default_development_folder();
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Settings for this process: QUAIVEX_WIFI_BIND (listening address) and QUAIVEX_WIFI_IP (advertised
// address) override the defaults when set and not empty.
WifiSettings settings_from_environment(const EnvironmentLookup& env,
                                       std::optional<std::filesystem::path> data_home);

// The host's single sharing state and its server. The running flag lives outside the lock so a stop
// never waits for a request in progress; one mutex guards everything else. Start, stop and destruction
// are serialised among themselves by a lifecycle lock that no request ever takes.
class WifiRuntime {
 public:
  explicit WifiRuntime(WifiSettings settings = {});
  WifiRuntime(const WifiRuntime&) = delete;
  WifiRuntime& operator=(const WifiRuntime&) = delete;
  ~WifiRuntime();

  // Applies the snapshot (when it is JSON) and the state file, then listens unless already running.
  // Answers the status record as JSON text.
  Result<std::string> start(std::uint16_t port, std::string_view snapshot_json);
  // Clears the running flag; the listener closes on its own within one polling turn.
  void request_stop() noexcept;
  bool running() const noexcept { return running_.load(); }

  // {"actif", "ip", "port", "url_base", "sessions", "revision"}
  boost::json::object status() const;
  // {"ok": true, "revision": n} as JSON text, or "Snapshot JSON invalide : " + cause.
  Result<std::string> push_snapshot(std::string_view snapshot_json);
  // The pull record as JSON text; pending mutations leave the server.
  std::string pull();
  // Revokes the session named by its handle (or by its token).
  void revoke(std::string_view handle_or_token);

  // What the server decides from a request's head: API routes that need a session are refused here,
  // and each route takes a body of its own size or none. Never throws.
  http::HeadDecision check_head(const http::Request& head) noexcept;
  // Every answer of the sharing server. Never throws.
  http::Response handle(const http::Request& request) noexcept;

 private:
  http::Response answer_api(ApiRoute route, const http::Request& request);
  // 304, change list or full snapshot; releases the lock before making the bytes.
  http::Response answer_snapshot(const http::Request& request, const boost::json::object& account,
                                 std::unique_lock<std::mutex>& lock);
  boost::json::object status_locked(bool actif, std::int64_t now_ms) const;
  // The published content when the content has changed since; the caller frees it after the lock.
  std::shared_ptr<const PublishedContent> take_stale_content_locked();
  // False when the file could not be written. With `accepted`, writes the state that change will give.
  bool save_state_file_locked(const MutationPlan* accepted = nullptr) const;
  void load_state_file_locked();

  WifiSettings settings_;
  const std::string run_;  // the first part of every content tag of this run
  std::atomic<bool> running_{false};

  mutable std::mutex mutex_;  // guards the members below
  SharingState state_;
  GuessThrottles throttles_;
  bool state_file_loaded_ = false;
  // The content of the last snapshot answer, made into bytes once for every reader of that version.
  std::shared_ptr<const PublishedContent> published_;

  CompressedFiles compressed_files_;

  std::mutex lifecycle_mutex_;  // guards server_
  std::unique_ptr<http::Server> server_;
};

}  // namespace quaivex::wifi
