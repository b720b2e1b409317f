// Feeds arbitrary bytes through the request parser and, when they form a request, through every route of
// the sharing server, including the signed-in ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "http/parser.h"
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
  "tables": {"dossiers_transit": [{"id": "d1", "version_enregistrement": 4}], "factures": 3},
  "tombstones": [{"table": "factures", "id": "f1"}]})";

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
  const auto head_end = http::find_head_end(input);
  if (!head_end || *head_end > http::kMaxHeadBytes + 4) return 0;
  auto parsed = http::parse_head(input.substr(0, *head_end));
  if (!parsed) return 0;
  http::Request request = std::move(parsed->request);
  request.body = std::string(input.substr(*head_end, parsed->content_length));
  request.peer_address = "192.168.1.30";

  const auto runtime = fresh_runtime();
  const http::Response first = runtime->handle(request);
  (void)http::format_response_head(first);
  // Twice, so idempotence and state left by the first answer are exercised, then the owner's pull.
  runtime->handle(request);
  (void)runtime->pull();
  (void)runtime->status();
  return 0;
}
