// Load tools for the sharing server, driven by scripts/bench.d/wifi.sh:
//   serve --port P --records N --collaborators C [--owner-cycle]
//       a server on 127.0.0.1 until stdin closes
//   collaborators --port P --count C --seconds S [--conditional] [--change-every-ms M]
//       C devices, each reading the snapshot every 4 s and sending an upsert every 2 s; with
//       --conditional they send If-None-Match and Accept-Encoding: gzip as collaborators' browsers do;
//       with --change-every-ms the devices take turns so that one record changes every M ms in all
//   owner --gateway G --wifi-port W --records N --collaborators C
//       the owner's page through the headless host's gateway: starts sharing, then every 2 s pulls, takes
//       the changes into its own data (restamped as its store does) and pushes the whole snapshot, until
//       stdin closes
//   sizes --port P --collaborator I
//       bytes of one full snapshot (plain, gzip), of an unchanged refresh, of a refresh after one change,
//       and of the application script (plain, gzip)
//   idle --port P --sockets K
//       K silent connections, then /api/wifi/info timed
// Results are printed as one JSON object.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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

// Scans from argv[2] because argv[1] is the mode. "--name value" stores value under "name". A flag
// followed by nothing, or by another "--" word, stores "1". So "--port 8080 --conditional" yields
// port=8080 and conditional=1. Words without the leading dashes are skipped, and a repeated name
// keeps its last value.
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
  // A non-numeric value makes std::stoul throw, which ends the tool.
  return it == options.end() ? fallback : std::stoul(it->second);
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nearest-rank percentile on a sorted copy, leaving the caller's vector untouched. rank =
// ceil(fraction * n) is clamped to 1..n. With 10 samples, 0.5 picks the 5th smallest, 0.99 gives
// ceil(9.9) = 10, the maximum, and 1.0 is also the maximum. An empty set reports 0.
double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// One request and its whole answer as it crossed the network.
struct Exchange {
  std::size_t sent = 0;
  std::size_t received = 0;
  std::optional<Answer> answer;
};

// Opens a fresh connection for every exchange. When connecting fails, sent and received stay 0 and
// answer stays empty, which callers treat as a failure. received counts the raw answer, head
// included, so the sizes reflect what crossed the wire.
Exchange counted_round_trip(std::uint16_t port, const std::string& request) {
  Exchange result;
  quaivex::testing::RawClient client(port);
  if (!client.connected()) return result;
  client.send(request);
  client.finish_sending();
  const std::string raw = client.read_all();
  result.sent = request.size();
  result.received = raw.size();
  result.answer = quaivex::testing::parse_answer(raw);
  return result;
}

// The request has no body, so the blank line appended at the end closes the head. Compression is
// asked for only in conditional mode. If-None-Match is added only once a tag from an earlier
// answer is known.
std::string snapshot_request(const std::string& token, const std::string& tag, bool conditional) {
  std::string request =
      "GET /api/wifi/snapshot HTTP/1.1\r\nHost: 192.168.1.10:47820\r\nAuthorization: Bearer " + token +
      "\r\n";
  if (conditional) {
    request += "Accept-Encoding: gzip, deflate\r\n";
    if (!tag.empty()) request += "If-None-Match: " + tag + "\r\n";
  }
  return request + "\r\n";
}

// The body as the browser hands it to the page.
std::string decoded_body(const Answer& answer) {
  // Any Content-Encoding header is taken as gzip.
  const auto encoding = answer.headers.find("Content-Encoding");
  return encoding == answer.headers.end() ? answer.body : quaivex::testing::gunzip(answer.body);
}

// Signs in with the same name and digest realistic_snapshot stored for collaborator index. Returns
// an empty token when the server is unreachable or refuses; callers treat empty as failure.
std::string sign_in(std::uint16_t port, std::size_t index) {
  const auto signed_in = quaivex::testing::http_post(
      port, "/api/wifi/login",
      json::serialize(json::object{{"identifiant", "collab" + std::to_string(index)},
                                   {"pin_hash_hex", quaivex::bench::collaborator_pin(index)},
                                   {"device_label", "Banc d'essai"}}));
  if (!signed_in || signed_in->status != 200) return "";
  return std::string(json::parse(signed_in->body).at("token").as_string());
}

int serve(const std::map<std::string, std::string>& options) {
  const std::string snapshot = quaivex::bench::realistic_snapshot(number(options, "records", 10000),
                                                                  number(options, "collaborators", 20));
  std::string folder = "/tmp/quaivex-bench-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so folder names the created directory afterwards.
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  quaivex::wifi::WifiSettings settings;
  settings.data_home = folder;
  settings.bind_address = "127.0.0.1";
  settings.advertised_ip = "127.0.0.1";
  settings.development_folder = std::nullopt;
  int status = 0;
  {
    // The runtime lives in this inner block so it is destroyed before its data folder is removed
    // below.
    quaivex::wifi::WifiRuntime runtime(std::move(settings));
    const auto started = runtime.start(static_cast<std::uint16_t>(number(options, "port", 0)), snapshot);
    if (!started.ok()) {
      std::cerr << started.error() << std::endl;
      return 1;
    }
    // The driver reads this "ready <port>" line to learn the port, which matters when port 0 was
    // asked for.
    std::cout << "ready " << json::parse(started.value()).at("port").to_number<int>() << std::endl;

    // The owner's exchange cycle: every 2 s, pull the changes and push the whole data set again.
    std::atomic<bool> serving{true};
    std::thread owner;
    // With --owner-cycle, a thread pulls every 2 s, ignores the pulled changes and pushes the same
    // original snapshot again. A failed push turns the exit status to 1.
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
    // Serves until stdin reaches end of file; the lines read are discarded.
    while (std::getline(std::cin, ignored)) {
    }
    // The owner thread notices the flag only after its current 2 s sleep, so shutdown can wait up
    // to that long.
    serving.store(false);
    if (owner.joinable()) owner.join();
  }
  std::filesystem::remove_all(folder);
  return status;
}

// Shared by all device threads; mutex guards every field, including the error list.
struct Tally {
  std::mutex mutex;
  std::vector<double> mutate_ms;
  std::vector<double> snapshot_ms;
  std::vector<double> unchanged_bytes;  // answers to a refresh when nothing changed
  std::vector<double> change_bytes;     // answers carrying a change list
  std::vector<double> full_bytes;       // answers carrying the whole snapshot
  std::size_t bytes = 0;                // both directions, snapshot requests and mutations
  std::size_t first_bytes = 0;          // each device's first refresh: the whole snapshot, once per session
  std::size_t errors = 0;
  std::vector<std::string> first_errors;

  // errors counts every failure, but only the first five messages are kept for the report.
  void error(std::string what) {
    std::lock_guard lock(mutex);
    ++errors;
    if (first_errors.size() < 5) first_errors.push_back(std::move(what));
  }
};

// count is the number of devices; it is used to stagger their start times and to stretch the
// upsert period.
struct DeviceOptions {
  bool conditional = false;
  // 0: every device sends an upsert every 2 s; otherwise one upsert every this many ms among all.
  std::size_t change_every_ms = 0;
  std::size_t count = 1;
};

// One simulated device: signs in, then loops until the deadline, refreshing every 4 s and
// upserting on its own schedule. Results are added to the shared tally.
void collaborator(std::uint16_t port, std::size_t index, Clock::time_point deadline, DeviceOptions options,
                  Tally& tally) {
  const std::string token = sign_in(port, index);
  if (token.empty()) {
    tally.error("sign-in " + std::to_string(index));
    return;
  }

  // Each device edits its own dossiers, starting at a different moment of the period.
  const auto period = options.change_every_ms == 0
                          ? std::chrono::milliseconds(2000)
                          : std::chrono::milliseconds(options.change_every_ms * options.count);
  // With --change-every-ms 100 and 20 devices, the period is 2000 ms and device 3 starts at 300
  // ms, so the devices upsert 100 ms apart in turn. Without it, device 3 starts at 97 * 3 % 2000 =
  // 291 ms and upserts every 2 s.
  const auto upsert_offset = options.change_every_ms == 0
                                 ? std::chrono::milliseconds(97 * index % 2000)
                                 : std::chrono::milliseconds(options.change_every_ms * index);
  std::map<std::string, std::int64_t> versions;
  std::string tag;
  const auto start_time = Clock::now();
  // Refreshes are spread over the first 4 s: with 20 devices, device 5 first refreshes at 1000 ms.
  auto next_snapshot = start_time + std::chrono::milliseconds(4000 * index / options.count);
  auto next_upsert = start_time + upsert_offset;
  std::size_t edits = 0;
  bool first_refresh = true;
  // Polls every 5 ms. Each next time advances by a fixed step from its previous target rather than
  // from now, so slow answers do not shift the schedule; an overdue refresh fires on the next
  // check.
  while (Clock::now() < deadline) {
    if (Clock::now() >= next_snapshot) {
      next_snapshot += 4s;
      const auto start = Clock::now();
      const Exchange done = counted_round_trip(port, snapshot_request(token, tag, options.conditional));
      const double elapsed = milliseconds_since(start);
      const auto& answer = done.answer;
      // A 304 counts as valid only if this device actually sent a tag; a 200 is valid only if its
      // JSON says "ok" is true.
      bool valid = answer && (answer->status == 200 || (answer->status == 304 && !tag.empty()));
      bool changes = false;
      if (valid && answer->status == 200) {
        try {
          const json::value body = json::parse(decoded_body(*answer));
          valid = body.at("ok").as_bool();
          changes = body.as_object().contains("changements");
          // A 200 answer without an ETag clears the tag, so the next refresh asks unconditionally.
          tag = answer->headers.contains("ETag") ? answer->headers.at("ETag") : "";
        } catch (const std::exception&) {
          valid = false;
        }
      }
      if (!valid) {
        tally.error("snapshot " + std::to_string(answer ? answer->status : 0));
      } else {
        std::lock_guard lock(tally.mutex);
        tally.snapshot_ms.push_back(elapsed);
        (first_refresh ? tally.first_bytes : tally.bytes) += done.sent + done.received;
        first_refresh = false;
        const auto size = static_cast<double>(done.received);
        (answer->status == 304 ? tally.unchanged_bytes
         : changes             ? tally.change_bytes
                               : tally.full_bytes)
            .push_back(size);
      }
    }
    if (Clock::now() >= next_upsert) {
      next_upsert += period;
      // Post-increment makes the first edit use offset 0, so device 2 cycles through
      // dossier_id(100) to dossier_id(149). With 10000 records there are 2000 dossiers, so each
      // device's 50 stay apart from the others'.
      const std::string id = quaivex::bench::dossier_id(index * 50 + edits++ % 50);
      // Bases the upsert on the version returned by this device's last successful upsert of that
      // id, or 1 when it has not edited it yet.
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
      const std::string body = json::serialize(mutation);
      const auto start = Clock::now();
      // Unlike refreshes, the mutation carries a body, so Content-Length is given.
      const Exchange done = counted_round_trip(
          port,
          "POST /api/wifi/mutate HTTP/1.1\r\nHost: 192.168.1.10:47820\r\n"
          "Content-Type: application/json\r\nAuthorization: Bearer " +
              token + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
      const double elapsed = milliseconds_since(start);
      const auto& answer = done.answer;
      if (!answer || answer->status != 200) {
        tally.error("mutate " + std::to_string(answer ? answer->status : 0) + " " +
                    (answer ? answer->body : ""));
      } else {
        // Remembers the server's new version so the next edit of this dossier bases itself on it.
        versions[id] =
            json::parse(answer->body).at("record").at("version_enregistrement").to_number<std::int64_t>();
        std::lock_guard lock(tally.mutex);
        tally.mutate_ms.push_back(elapsed);
        tally.bytes += done.sent + done.received;
      }
    }
    std::this_thread::sleep_for(5ms);
  }
}

int collaborators(const std::map<std::string, std::string>& options) {
  const auto port = static_cast<std::uint16_t>(number(options, "port", 0));
  const std::size_t count = number(options, "count", 20);
  const std::size_t seconds = number(options, "seconds", 60);
  // The positional order must match DeviceOptions: conditional, change_every_ms, count.
  const DeviceOptions device{options.contains("conditional"), number(options, "change-every-ms", 0), count};
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  Tally tally;
  std::vector<std::thread> devices;
  for (std::size_t i = 0; i < count; ++i)
    devices.emplace_back(collaborator, port, i, deadline, device, std::ref(tally));
  for (auto& device_thread : devices) device_thread.join();
  json::array first_errors;
  for (const auto& e : tally.first_errors) first_errors.push_back(json::string(e));
  std::cout << json::serialize(json::object{
                   {"devices", count},
                   {"seconds", seconds},
                   {"mutations", tally.mutate_ms.size()},
                   {"snapshots", tally.snapshot_ms.size()},
                   {"errors", tally.errors},
                   {"first_errors", std::move(first_errors)},
                   {"mutate_p50_ms", percentile(tally.mutate_ms, 0.50)},
                   {"mutate_p99_ms", percentile(tally.mutate_ms, 0.99)},
                   {"mutate_max_ms", percentile(tally.mutate_ms, 1.0)},
                   {"snapshot_p50_ms", percentile(tally.snapshot_ms, 0.50)},
                   {"snapshot_p99_ms", percentile(tally.snapshot_ms, 0.99)},
                   {"unchanged_answers", tally.unchanged_bytes.size()},
                   {"unchanged_max_bytes", percentile(tally.unchanged_bytes, 1.0)},
                   {"change_answers", tally.change_bytes.size()},
                   {"change_p50_bytes", percentile(tally.change_bytes, 0.5)},
                   {"change_max_bytes", percentile(tally.change_bytes, 1.0)},
                   {"full_answers", tally.full_bytes.size()},
                   {"full_max_bytes", percentile(tally.full_bytes, 1.0)},
                   {"first_refresh_bytes", tally.first_bytes},
                   {"bytes", tally.bytes},
                   // Steady load: every refresh after each device's first, over the run less its first 4 s.
                   {"mbit_per_s", static_cast<double>(tally.bytes) * 8 / 1e6 /
                                      static_cast<double>(std::max<std::size_t>(seconds, 8) - 4)}})
            << std::endl;
  // Any error, including a failed sign-in, makes the exit status 1.
  return tally.errors == 0 ? 0 : 1;
}

// The owner's page as the headless host serves it: commands go through the gateway with the page's
// secret, exactly as the page's bridge sends them.
class OwnerPage {
 public:
  // Fetches the page through the gateway and copies the text between "const secret = '" and the
  // next quote. If the page or the marker is missing, the secret stays empty and ready() reports
  // false.
  explicit OwnerPage(std::uint16_t gateway) : gateway_(gateway) {
    const auto page = counted_round_trip(gateway_, "GET / HTTP/1.1\r\nHost: " + host() + "\r\n\r\n").answer;
    const std::string marker = "const secret = '";
    const std::size_t at = page ? page->body.find(marker) : std::string::npos;
    if (at != std::string::npos) {
      secret_ = page->body.substr(at + marker.size(),
                                  page->body.find('\'', at + marker.size()) - at - marker.size());
    }
  }
  bool ready() const { return !secret_.empty(); }

  // The command's text answer, or nullopt when it failed.
  std::optional<std::string> invoke(std::string_view name, json::object args) {
    // The command name and its arguments travel together in one JSON body, authenticated by the
    // secret header.
    const std::string body = json::serialize(json::object{{"commande", name}, {"args", std::move(args)}});
    const auto answer =
        counted_round_trip(gateway_,
                           "POST /__quaivex/commande HTTP/1.1\r\nHost: " + host() +
                               "\r\nContent-Type: application/json\r\nX-Quaivex-Secret: " + secret_ +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body)
            .answer;
    // A failed connection or any non-200 status becomes nullopt; otherwise the raw body text is
    // returned.
    if (!answer || answer->status != 200) return std::nullopt;
    return answer->body;
  }

 private:
  std::string host() const { return "127.0.0.1:" + std::to_string(gateway_); }
  std::uint16_t gateway_;
  std::string secret_;
};

// Takes pulled changes into the owner's data as its store does: a new version and its own time.
void take_pulled_changes(json::object& snapshot, const json::array& mutations, std::size_t cycle) {
  // Deletes drop the record with the mutation's id, and nothing happens when it is absent. Upserts
  // replace the matching record, or are appended when none matches, after the version is raised by
  // one and the modification stamp's seconds are set from cycle % 60. An upserted record must
  // carry version_enregistrement, since at() throws without it.
  json::object& tables = snapshot.at("tables").as_object();
  for (const json::value& value : mutations) {
    const json::object& mutation = value.as_object();
    json::array& records = tables[mutation.at("table").as_string()].as_array();
    const bool upsert = mutation.at("type") == "upsert";
    // Upserts carry the id inside "record"; other mutation types carry it at the top level.
    const json::string& id =
        upsert ? mutation.at("record").at("id").as_string() : mutation.at("id").as_string();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const json::value& r) { return r.at("id").as_string() == id; });
    if (!upsert) {
      if (found != records.end()) records.erase(found);
      continue;
    }
    json::object record = mutation.at("record").as_object();
    record["version_enregistrement"] = record.at("version_enregistrement").to_number<std::int64_t>() + 1;
    record["modifie_le"] = "2026-06-01T00:00:" + std::to_string(cycle % 60) + ".000Z";
    if (found != records.end()) {
      *found = std::move(record);
    } else {
      records.push_back(std::move(record));
    }
  }
}

int owner(const std::map<std::string, std::string>& options) {
  // The whole owner cycle runs through the gateway: start sharing with the generated snapshot,
  // then every 2 s pull, fold the changes into the local copy and push it whole.
  OwnerPage page(static_cast<std::uint16_t>(number(options, "gateway", 0)));
  if (!page.ready()) {
    std::cerr << "owner: no page secret" << std::endl;
    return 1;
  }
  json::object snapshot =
      json::parse(quaivex::bench::realistic_snapshot(number(options, "records", 10000),
                                                     number(options, "collaborators", 20)))
          .as_object();
  const auto started = page.invoke("demarrer_serveur_wifi", {{"port", number(options, "wifi-port", 0)},
                                                             {"snapshotJson", json::serialize(snapshot)}});
  if (!started) {
    std::cerr << "owner: sharing did not start" << std::endl;
    return 1;
  }
  // The driver reads this line to learn the sharing port chosen by the server.
  std::cout << "ready " << json::parse(*started).at("port").to_number<int>() << std::endl;

  std::atomic<bool> running{true};
  // End of file on stdin clears running; the loop checks it only between cycles, so the run ends
  // after the current cycle.
  std::thread stdin_watch([&] {
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    running.store(false);
  });
  std::vector<double> push_ms;
  std::size_t errors = 0;
  std::size_t snapshot_bytes = 0;
  for (std::size_t cycle = 0; running.load(); ++cycle) {
    std::this_thread::sleep_for(2s);
    const auto pulled = page.invoke("tirer_mutations_wifi", {});
    // A failed pull counts as an error and skips that cycle's push.
    if (!pulled) {
      ++errors;
      continue;
    }
    take_pulled_changes(snapshot, json::parse(*pulled).at("mutations").as_array(), cycle);
    const std::string text = json::serialize(snapshot);
    snapshot_bytes = text.size();
    // Only the push is timed, not the pull or the serialization.
    const auto start = Clock::now();
    if (!page.invoke("maj_snapshot_wifi", {{"snapshotJson", text}})) ++errors;
    push_ms.push_back(milliseconds_since(start));
  }
  stdin_watch.join();
  std::cout << json::serialize(json::object{{"pushes", push_ms.size()},
                                            {"errors", errors},
                                            {"snapshot_bytes", snapshot_bytes},
                                            {"push_p50_ms", percentile(push_ms, 0.5)},
                                            {"push_max_ms", percentile(push_ms, 1.0)}})
            << std::endl;
  return errors == 0 ? 0 : 1;
}

// Sizes of single answers as they cross the network, head included.
int sizes(const std::map<std::string, std::string>& options) {
  // Runs in order: a full plain answer, a full gzip answer, a conditional refresh with that
  // answer's ETag, a forced upsert of the collaborator's last dossier (index * 50 + 49), and a
  // conditional refresh with the same tag. The last refresh shows the size of an answer after one
  // change.
  const auto port = static_cast<std::uint16_t>(number(options, "port", 0));
  const std::size_t index = number(options, "collaborator", 0);
  const std::string token = sign_in(port, index);
  if (token.empty()) return 1;
  const Exchange plain = counted_round_trip(port, snapshot_request(token, "", false));
  const Exchange compressed = counted_round_trip(port, snapshot_request(token, "", true));
  // A decoded body under 1000 bytes is treated as a failed snapshot and ends the run with status
  // 1.
  if (!plain.answer || !compressed.answer || decoded_body(*compressed.answer).size() < 1000) return 1;
  // at() throws when the gzip answer has no ETag.
  const std::string tag = compressed.answer->headers.at("ETag");
  const Exchange unchanged = counted_round_trip(port, snapshot_request(token, tag, true));

  const std::string id = quaivex::bench::dossier_id(index * 50 + 49);
  const std::string body = json::serialize(
      json::object{{"op_uuid", "sizes-" + std::to_string(::getpid())},
                   {"type", "upsert"},
                   {"table", "dossiers_transit"},
                   {"record", {{"id", id}, {"statut", "Livré"}, {"observations", "Une fiche changée"}}},
                   {"force", true}});
  const auto mutated = quaivex::testing::http_post(port, "/api/wifi/mutate", body, token);
  const Exchange one_change = counted_round_trip(port, snapshot_request(token, tag, true));
  const bool is_change_list =
      one_change.answer && one_change.answer->status == 200 &&
      json::parse(decoded_body(*one_change.answer)).as_object().contains("changements");

  // The application script named by the page.
  const auto page = quaivex::testing::http_get(port, "/");
  std::size_t script_plain = 0;
  std::size_t script_gzip = 0;
  if (page) {
    const std::size_t src = page->body.find("/assets/");
    // Takes the script path from "/assets/" up to the next double quote in the page's HTML.
    const std::string script = page->body.substr(src, page->body.find('"', src) - src);
    script_plain = counted_round_trip(port, "GET " + script + " HTTP/1.1\r\nHost: x\r\n\r\n").received;
    script_gzip =
        counted_round_trip(port, "GET " + script + " HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n")
            .received;
  }
  std::cout << json::serialize(
                   json::object{{"full_plain_bytes", plain.received},
                                {"full_gzip_bytes", compressed.received},
                                {"unchanged_status", unchanged.answer ? unchanged.answer->status : 0},
                                {"unchanged_bytes", unchanged.received},
                                {"mutate_status", mutated ? mutated->status : 0},
                                {"one_change_is_list", is_change_list},
                                {"one_change_bytes", one_change.received},
                                {"script_plain_bytes", script_plain},
                                {"script_gzip_bytes", script_gzip}})
            << std::endl;
  return 0;
}

int idle(const std::map<std::string, std::string>& options) {
  const auto port = static_cast<std::uint16_t>(number(options, "port", 0));
  const std::size_t sockets = number(options, "sockets", 500);
  std::vector<std::unique_ptr<quaivex::testing::RawClient>> silent;
  std::size_t connected = 0;
  // Opens the silent connections first so the timed requests compete with them.
  for (std::size_t i = 0; i < sockets; ++i) {
    // The server keeps at most 32 connections per address, so the silent ones come from many devices.
    const std::string device = "127.0.1." + std::to_string(1 + i / 30);
    silent.push_back(std::make_unique<quaivex::testing::RawClient>(port, device.c_str()));
    if (silent.back()->connected()) {
      // Only the request line is sent, never the blank line that ends the head, so each request
      // stays incomplete.
      silent.back()->send("GET /api/wifi/info HTTP/1.1\r\n");
      ++connected;
    }
  }
  std::this_thread::sleep_for(300ms);  // every silent connection has been accepted by now
  std::vector<double> latencies;
  int status = 0;
  // Five timed requests; the first non-200 answer stops the series and sets the exit status.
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
  // A missing mode becomes empty and falls through to the usage message, which exits with status
  // 2.
  const std::string mode = argc > 1 ? argv[1] : "";
  const auto options = read_options(argc, argv);
  if (mode == "serve") return serve(options);
  if (mode == "collaborators") return collaborators(options);
  if (mode == "idle") return idle(options);
  if (mode == "owner") return owner(options);
  if (mode == "sizes") return sizes(options);
  std::cerr << "usage: quaivex_wifi_load serve|collaborators|idle|owner|sizes [--port P] ..." << std::endl;
  return 2;
}
