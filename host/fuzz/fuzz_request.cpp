// Feeds arbitrary bytes through the request reader and, when they form a request, through the sharing
// server as a connection would: the head check first, then every route, including the signed-in ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "http/parser.h"
#include "http/request_reader.h"
#include "wifi/wifi_runtime.h"

namespace {

using namespace quaivex;

// Every byte 0x11: the session opened below gets the token "1111…" that the seed corpus uses.
void repeatable_random(std::span<std::uint8_t> into) {
  std::fill(into.begin(), into.end(), std::uint8_t{0x11});
}

constexpr std::string_view kSnapshot = R"({
  "app_nom": "Quaivex", "identifiant_paquet": "com.korvel.quaivex", "structure": {"nomOrganisme": "Fuzz"},
  "comptes": [
    {"id": "c1", "identifiant": "awa", "role": "gestionnaire", "sel_hex": "00", "pin_hash_hex": "aa",
     "mot_de_passe_hash_hex": "", "actif": true, "premier_acces": false},
    {"id": "c2", "identifiant": "lea", "role": "lecteur", "pin_hash_hex": "dd", "actif": true},
    {"id": "c3", "identifiant": "neuf", "role": "operateur", "pin_hash_hex": "ee", "actif": true,
     "premier_acces": true}],
  "invitations": [{"code": "123456", "collaborateur_id": "c1", "identifiant": "awa", "expire_le_ms": 2000000,
                   "statut": "active"}],
  "tables": {"dossiers_transit": [{"id": "d1", "version_enregistrement": 4}], "factures_transit": 3},
  "tombstones": [{"table": "factures_transit", "id": "f1"}]})";

std::unique_ptr<wifi::WifiRuntime> fresh_runtime() {
  wifi::WifiSettings settings;
  settings.clock = [] { return std::int64_t{1'000'000}; };
  settings.random = repeatable_random;
  settings.development_folder = std::nullopt;
  auto runtime = std::make_unique<wifi::WifiRuntime>(std::move(settings));
  runtime->push_snapshot(kSnapshot);
  http::Request sign_in;
  sign_in.method = "POST";
  sign_in.path = "/api/wifi/login";
  sign_in.body = R"({"identifiant": "awa", "pin_hash_hex": "aa"})";
  runtime->handle(sign_in);
  return runtime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  http::RequestReader reader;
  if (reader.feed(input) != http::RequestReader::Step::HeadReady) return 0;
  http::Request& request = reader.request();
  request.peer_address = "192.168.1.30";

  const auto runtime = fresh_runtime();
  const http::HeadDecision decision = runtime->check_head(request);
  if (decision.answer) {
    (void)http::format_response_head(*decision.answer);
    return 0;
  }
  if (decision.body_limit == 0) {
    reader.skip_body();
  } else if (reader.accept_body(decision.body_limit) == http::RequestReader::Step::Rejected) {
    return 0;
  }
  reader.end_of_stream();
  const http::Response first = runtime->handle(request);
  (void)http::format_response_head(first);
  // Twice, so idempotence and state left by the first answer are exercised, then the owner's pull.
  runtime->handle(request);
  (void)runtime->pull();
  (void)runtime->status();
  return 0;
}
