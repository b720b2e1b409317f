// Google Benchmark timings of the snapshot exchange with 10,000 realistic records.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "bench_data.h"
#include "commands/command_table.h"
#include "test_client.h"
#include "wifi/wifi_runtime.h"

namespace {

namespace json = boost::json;

// Binds and advertises only the loopback address, with the development folder cleared, so the
// benchmarks need no network interface.
quaivex::wifi::WifiSettings loopback_settings() {
  quaivex::wifi::WifiSettings settings;
  settings.bind_address = "127.0.0.1";
  settings.advertised_ip = "127.0.0.1";
  settings.development_folder = std::nullopt;
  return settings;
}

// The owner's push: parse and apply the whole data set through the command table.
void BM_MajSnapshotWifi(benchmark::State& state) {
  // Built once outside the timed loop, so only the command call is measured.
  const std::string snapshot =
      quaivex::bench::realistic_snapshot(static_cast<std::size_t>(state.range(0)), 20);
  quaivex::wifi::WifiRuntime runtime(loopback_settings());
  quaivex::CommandTable commands({runtime, "/tmp", [](const std::string&) { return std::string(); }});
  const json::object args{{"snapshotJson", snapshot}};
  for (auto _ : state) {
    // Each iteration applies the same full snapshot again; a failed call marks the run as skipped.
    const auto result = commands.invoke("maj_snapshot_wifi", args);
    if (!result.ok()) state.SkipWithError(result.error().c_str());
  }
  // Reported beside the timings so time can be related to payload size.
  state.counters["snapshot_bytes"] = static_cast<double>(snapshot.size());
}
BENCHMARK(BM_MajSnapshotWifi)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A collaborator's refresh over loopback HTTP, from the request to the last byte of the answer.
void BM_GetSnapshot(benchmark::State& state) {
  const std::string snapshot =
      quaivex::bench::realistic_snapshot(static_cast<std::size_t>(state.range(0)), 20);
  quaivex::wifi::WifiRuntime runtime(loopback_settings());
  // Passes port 0; the port actually used is read back from the "port" field of the start answer.
  const auto started = runtime.start(0, snapshot);
  if (!started.ok()) {
    state.SkipWithError(started.error().c_str());
    return;
  }
  const auto port = static_cast<std::uint16_t>(json::parse(started.value()).at("port").to_number<int>());
  // Signs in as collab0 with the digest realistic_snapshot stored for it; the token is then reused
  // for every timed request.
  const auto signed_in = quaivex::testing::http_post(
      port, "/api/wifi/login",
      json::serialize(
          json::object{{"identifiant", "collab0"}, {"pin_hash_hex", quaivex::bench::collaborator_pin(0)}}));
  const std::string token(json::parse(signed_in.value().body).at("token").as_string());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto answer = quaivex::testing::http_get(port, "/api/wifi/snapshot", token);
    // A refusal marks the run skipped but the loop keeps going; bytes keeps the size of the last
    // answer, or 0 when none came back.
    if (!answer || answer->status != 200) state.SkipWithError("snapshot refused");
    bytes = answer ? answer->body.size() : 0;
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetSnapshot)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
