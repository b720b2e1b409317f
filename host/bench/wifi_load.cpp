// Load tools for the sharing server, driven by scripts/bench.d/wifi.sh:
//   serve --port P --records N --collaborators C [--owner-cycle]
//       a server on 127.0.0.1 until stdin closes
//   collaborators --port P --count C --seconds S
//       C devices, each reading the snapshot every 4 s and sending an upsert every 2 s
//   idle --port P --sockets K
//       K silent connections, then /api/wifi/info timed
// Results are printed as one JSON object.
#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_data.h"
#include "test_client.h"
#include "wifi/wifi_runtime.h"

namespace {

namespace json = boost::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quaivex::testing::Answer;

std::map<std::string, std::string> read_options(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 2; i < argc; ++i) {
    std::string name = argv[i];
    if (!name.starts_with("--")) continue;
    const bool has_value = i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--");
    options[name.substr(2)] = has_value ? argv[++i] : "1";
  }
  return options;
}

std::size_t number(const std::map<std::string, std::string>& options, const std::string& name,
                   std::size_t fallback) {
  const auto it = options.find(name);
  return it == options.end() ? fallback : std::stoul(it->second);
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

int serve(const std::map<std::string, std::string>& options) {
  const std::string snapshot = quaivex::bench::realistic_snapshot(number(options, "records", 10000),
                                                                  number(options, "collaborators", 20));
  std::string folder = "/tmp/quaivex-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  quaivex::wifi::WifiSettings settings;
  settings.data_home = folder;
  settings.bind_address = "127.0.0.1";
  settings.advertised_ip = "127.0.0.1";
  settings.development_folder = std::nullopt;
  int status = 0;
  {
    quaivex::wifi::WifiRuntime runtime(std::move(settings));
    const auto started = runtime.start(static_cast<std::uint16_t>(number(options, "port", 0)), snapshot);
    if (!started.ok()) {
      std::cerr << started.error() << std::endl;
      return 1;
    }
    std::cout << "ready " << json::parse(started.value()).at("port").to_number<int>() << std::endl;

    // The owner's exchange cycle: every 2 s, pull the changes and push the whole data set again.
    std::atomic<bool> serving{true};
    std::thread owner;
    if (options.contains("owner-cycle")) {
      owner = std::thread([&] {
        while (serving.load()) {
          std::this_thread::sleep_for(2s);
          (void)runtime.pull();
          if (!runtime.push_snapshot(snapshot).ok()) status = 1;
        }
      });
    }
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    serving.store(false);
    if (owner.joinable()) owner.join();
  }
  std::filesystem::remove_all(folder);
  return status;
}

struct Tally {
  std::mutex mutex;
  std::vector<double> mutate_ms;
  std::vector<double> snapshot_ms;
  std::size_t errors = 0;
  std::vector<std::string> first_errors;

  void error(std::string what) {
    std::lock_guard lock(mutex);
    ++errors;
    if (first_errors.size() < 5) first_errors.push_back(std::move(what));
  }
};

void collaborator(std::uint16_t port, std::size_t index, Clock::time_point deadline, Tally& tally) {
  const auto signed_in = quaivex::testing::http_post(
      port, "/api/wifi/login",
      json::serialize(json::object{{"identifiant", "collab" + std::to_string(index)},
                                   {"pin_hash_hex", quaivex::bench::collaborator_pin(index)},
                                   {"device_label", "Banc d'essai"}}));
  if (!signed_in || signed_in->status != 200) {
    tally.error("sign-in " + std::to_string(index));
    return;
  }
  const std::string token(json::parse(signed_in->body).at("token").as_string());

  // Each device edits its own dossiers, starting at a different moment of the 2-second period.
  std::map<std::string, std::int64_t> versions;
  std::this_thread::sleep_for(std::chrono::milliseconds(97 * index % 2000));
  auto next_snapshot = Clock::now();
  auto next_upsert = Clock::now();
  std::size_t edits = 0;
  while (Clock::now() < deadline) {
    if (Clock::now() >= next_snapshot) {
      next_snapshot += 4s;
      const auto start = Clock::now();
      const auto answer = quaivex::testing::http_get(port, "/api/wifi/snapshot", token);
      const double elapsed = milliseconds_since(start);
      if (!answer || answer->status != 200 || answer->body.size() < 1000) {
        tally.error("snapshot " + std::to_string(answer ? answer->status : 0));
      } else {
        std::lock_guard lock(tally.mutex);
        tally.snapshot_ms.push_back(elapsed);
      }
    }
    if (Clock::now() >= next_upsert) {
      next_upsert += 2s;
      const std::string id = quaivex::bench::dossier_id(index * 50 + edits++ % 50);
      const std::int64_t base = versions.contains(id) ? versions[id] : 1;
      const json::object mutation{
          {"op_uuid",
           "bench-" + std::to_string(index) + "-" + std::to_string(edits) + "-" + std::to_string(::getpid())},
          {"type", "upsert"},
          {"table", "dossiers_transit"},
          {"record",
           {{"id", id}, {"statut", "En dédouanement"}, {"observations", "Modifié sur le banc d'essai"}}},
          {"base_version", base},
          {"cree_le", "2026-01-01T00:00:00.000Z"},
          {"force", false}};
      const auto start = Clock::now();
      const auto answer =
          quaivex::testing::http_post(port, "/api/wifi/mutate", json::serialize(mutation), token);
      const double elapsed = milliseconds_since(start);
      if (!answer || answer->status != 200) {
        tally.error("mutate " + std::to_string(answer ? answer->status : 0) + " " +
                    (answer ? answer->body : ""));
      } else {
        versions[id] =
            json::parse(answer->body).at("record").at("version_enregistrement").to_number<std::int64_t>();
        std::lock_guard lock(tally.mutex);
        tally.mutate_ms.push_back(elapsed);
      }
    }
    std::this_thread::sleep_for(5ms);
  }
}

int collaborators(const std::map<std::string, std::string>& options) {
  const auto port = static_cast<std::uint16_t>(number(options, "port", 0));
  const std::size_t count = number(options, "count", 20);
  const auto deadline = Clock::now() + std::chrono::seconds(number(options, "seconds", 60));
  Tally tally;
  std::vector<std::thread> devices;
  for (std::size_t i = 0; i < count; ++i)
    devices.emplace_back(collaborator, port, i, deadline, std::ref(tally));
  for (auto& device : devices) device.join();
  json::array first_errors;
  for (const auto& e : tally.first_errors) first_errors.push_back(json::string(e));
  std::cout << json::serialize(json::object{{"devices", count},
                                            {"mutations", tally.mutate_ms.size()},
                                            {"snapshots", tally.snapshot_ms.size()},
                                            {"errors", tally.errors},
                                            {"first_errors", std::move(first_errors)},
                                            {"mutate_p50_ms", percentile(tally.mutate_ms, 0.50)},
                                            {"mutate_p99_ms", percentile(tally.mutate_ms, 0.99)},
                                            {"mutate_max_ms", percentile(tally.mutate_ms, 1.0)},
                                            {"snapshot_p50_ms", percentile(tally.snapshot_ms, 0.50)},
                                            {"snapshot_p99_ms", percentile(tally.snapshot_ms, 0.99)}})
            << std::endl;
  return tally.errors == 0 ? 0 : 1;
}

int idle(const std::map<std::string, std::string>& options) {
  const auto port = static_cast<std::uint16_t>(number(options, "port", 0));
  const std::size_t sockets = number(options, "sockets", 500);
  std::vector<std::unique_ptr<quaivex::testing::RawClient>> silent;
  std::size_t connected = 0;
  for (std::size_t i = 0; i < sockets; ++i) {
    silent.push_back(std::make_unique<quaivex::testing::RawClient>(port));
    if (silent.back()->connected()) {
      silent.back()->send("GET /api/wifi/info HTTP/1.1\r\n");
      ++connected;
    }
  }
  std::this_thread::sleep_for(300ms);  // every silent connection has been accepted by now
  std::vector<double> latencies;
  int status = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto start = Clock::now();
    const auto answer = quaivex::testing::http_get(port, "/api/wifi/info");
    latencies.push_back(milliseconds_since(start));
    status = answer ? answer->status : 0;
    if (status != 200) break;
  }
  std::cout << json::serialize(json::object{{"idle_sockets", connected},
                                            {"info_status", status},
                                            {"info_max_ms", percentile(latencies, 1.0)},
                                            {"info_p50_ms", percentile(latencies, 0.5)}})
            << std::endl;
  return status == 200 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const auto options = read_options(argc, argv);
  if (mode == "serve") return serve(options);
  if (mode == "collaborators") return collaborators(options);
  if (mode == "idle") return idle(options);
  std::cerr << "usage: quaivex_wifi_load serve|collaborators|idle [--port P] ..." << std::endl;
  return 2;
}
