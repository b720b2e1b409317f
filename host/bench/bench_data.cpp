/*
 * Builds deterministic benchmark data: a serialized JSON snapshot holding an owner account,
 * numbered collaborator accounts and business records spread round-robin over five tables. It also
 * provides the id and PIN digest helpers that let the load tools reach the same accounts and
 * dossiers. Every field is computed from the record index through modular arithmetic, so the same
 * arguments always produce the same text. realistic_snapshot calls record for each index; record
 * picks the table from the index modulo five and fills that table's fields. collaborator_pin and
 * dossier_id must stay in step with the values written here so that sign-ins and edits match.
 */
#include "bench_data.h"

#include <array>
#include <boost/json.hpp>
#include <cstdio>

namespace quaivex::bench {
namespace {

namespace json = boost::json;

// Order matters: record index i goes to kTables[i % 5], so entry 0 must stay the dossiers table
// that dossier_id describes.
constexpr std::array<const char*, 5> kTables = {"dossiers_transit", "baremes_transit", "factures_transit",
                                                "repertoire_transit", "caisse_transit"};
constexpr std::array<const char*, 5> kShipments = {"Conteneur 20 pieds (FCL)", "Conteneur 40 pieds (HC)",
                                                   "Véhicule d'occasion (Ro-Ro)", "Groupage maritime (LCL)",
                                                   "Colis postal / Fret aérien"};
constexpr std::array<const char*, 6> kClients = {"Société Ivoirienne de Négoce", "Établissements Koné & Fils",
                                                 "Diallo Import-Export SARL",    "Comptoir Ouest-Africain",
                                                 "Agro Distribution du Sahel",   "Transports Bamba"};

// Keeps only the last two decimal digits and zero-pads them: 7 gives "07" and 124 gives "24". The
// buffer holds the two digits plus the terminator.
std::string two_digits(std::size_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02zu", value % 100);
  return text;
}

// Day runs 1..28 and month 1..12, so every generated day exists in every month. For example, index
// 30 gives day 03 and month 07, and the year suffix cycles through 24, 25 and 26.
std::string date_text(std::size_t index) {
  return two_digits(1 + index % 28) + "/" + two_digits(1 + index % 12) + "/20" + two_digits(24 + index % 3);
}

// ISO-8601 UTC timestamp with hour index % 24, minute index % 60 and zero seconds, used for the
// creation and modification stamps.
std::string instant(std::size_t index) {
  return "2026-" + two_digits(1 + index % 12) + "-" + two_digits(1 + index % 28) + "T" +
         two_digits(index % 24) + ":" + two_digits(index % 60) + ":00.000Z";
}

json::object record(std::size_t index) {
  const std::size_t table = index % kTables.size();
  json::object r;
  // Dossiers are numbered within their own table. Record 10 is table 0 and takes dossier_id(10 /
  // 5) = dossier_id(2), so dossier_id(k) names the k-th dossier.
  r["id"] =
      table == 0 ? dossier_id(index / kTables.size()) : "rec-" + std::to_string(index) + "-0f3c9a7e51d24b6e";
  // The 12-digit suffix stays distinct for every index below 900000000000.
  r["op_uuid"] = "6f1c2b9e-4d7a-4c1e-9b3f-" + std::to_string(100000000000 + index);
  // Versions cycle 1 through 5.
  r["version_enregistrement"] = 1 + index % 5;
  r["cree_le"] = instant(index);
  // Same formula as the creation stamp, shifted by seven indexes.
  r["modifie_le"] = instant(index + 7);
  r["est_exemple"] = false;
  r["est_formation"] = false;
  const std::string client = kClients[index % kClients.size()];
  switch (table) {
    case 0:
      r["numero_dossier"] = "DOS-2026-" + std::to_string(10000 + index);
      r["date_arrivee"] = date_text(index);
      r["type_envoi"] = kShipments[index % kShipments.size()];
      r["reference_bl"] = "MSCU" + std::to_string(7000000 + index * 13);
      r["importateur"] = client;
      r["regime_douane"] = "IM4 — Mise à la consommation";
      // Ranges from 1500000 to 91499999; the product and modulo are taken in std::size_t before
      // the cast.
      r["valeur_caf"] = 1500000 + static_cast<std::int64_t>(index * 7919 % 90000000);
      r["date_franchise"] = date_text(index + 10);
      r["statut"] = index % 3 == 0 ? "En dédouanement" : "Livré au client";
      r["observations"] =
          "Marchandise conforme au manifeste, visite physique effectuée le " + date_text(index + 2);
      break;
    case 1:
      r["designation"] = "Honoraires de déclaration — " + std::string(kShipments[index % kShipments.size()]);
      // Tariffs step by 5000 from 75000 up to 270000.
      r["tarif"] = 75000 + static_cast<std::int64_t>(index % 40) * 5000;
      r["unite"] = "par dossier";
      r["actif"] = true;
      break;
    case 2:
      r["numero_facture"] = "FAC-2026-" + std::to_string(20000 + index);
      r["date_facture"] = date_text(index);
      r["client"] = client;
      r["droits_douane"] = 850000 + static_cast<std::int64_t>(index * 104729 % 20000000);
      // Disbursements run from 120000 to 216000.
      r["debours"] = 120000 + static_cast<std::int64_t>(index % 97) * 1000;
      r["honoraires"] = 150000;
      r["statut"] = index % 4 == 0 ? "Payée" : "En attente";
      break;
    case 3:
      r["nom"] = client + " " + std::to_string(index);
      // Only indexes with index % 5 == 3 reach this case, and they alternate parity (3, 8, 13,
      // ...), so the two categories alternate.
      r["categorie"] = index % 2 == 0 ? "Importateur" : "Armateur";
      r["telephone"] = "+225 07 " + std::to_string(10000000 + index);
      r["email"] = "contact" + std::to_string(index) + "@exemple.ci";
      r["adresse"] = "Zone portuaire de Vridi, lot " + std::to_string(index % 500) + ", Abidjan";
      break;
    // Table 4, the cash entries.
    default:
      r["date_operation"] = date_text(index);
      r["libelle"] = "Provision dossier DOS-2026-" + std::to_string(10000 + index);
      r["sens"] = index % 2 == 0 ? "Entrée" : "Sortie";
      r["montant"] = 50000 + static_cast<std::int64_t>(index * 31 % 5000000);
      r["mode"] = "Espèces";
      break;
  }
  return r;
}

}  // namespace

// The decimal index padded with 'a' to 64 characters: 12 gives "12" followed by 62 'a'.
// realistic_snapshot stores this as each collaborator's pin_hash_hex, so a client sending the same
// value signs in as that collaborator.
std::string collaborator_pin(std::size_t index) {
  std::string pin = std::to_string(index);
  return pin + std::string(64 - pin.size(), 'a');
}

std::string dossier_id(std::size_t index) {
  return "dos-" + std::to_string(index) + "-8b2e4f10c7a94d3e";
}

std::string realistic_snapshot(std::size_t records, std::size_t collaborators) {
  json::object tables;
  // Every table key is created first, so all five appear even when records is below five or zero.
  for (const char* table : kTables) tables[table] = json::array();
  // Round-robin placement: with 10000 records, each table receives 2000.
  for (std::size_t i = 0; i < records; ++i)
    tables[kTables[i % kTables.size()]].as_array().push_back(record(i));

  json::array comptes;
  // The owner account always comes first, with fixed salt and hash text. Collaborators follow with
  // ids c0, c1, ... and sign-in names collab0, collab1, ....
  comptes.push_back({{"id", "owner"},
                     {"identifiant", "proprietaire"},
                     {"role", "proprietaire"},
                     {"sel_hex", std::string(32, '1')},
                     {"pin_hash_hex", std::string(64, 'f')},
                     {"actif", true},
                     {"premier_acces", false}});
  for (std::size_t i = 0; i < collaborators; ++i) {
    comptes.push_back({{"id", "c" + std::to_string(i)},
                       {"identifiant", "collab" + std::to_string(i)},
                       {"nom_complet", "Collaborateur " + std::to_string(i)},
                       {"role", "gestionnaire"},
                       {"sel_hex", std::string(32, '2')},
                       {"pin_hash_hex", collaborator_pin(i)},
                       {"mot_de_passe_hash_hex", ""},
                       {"actif", true},
                       {"premier_acces", false}});
  }
  // The envelope carries empty invitation and tombstone lists alongside the accounts and tables.
  return json::serialize(
      json::object{{"app_nom", "Quaivex"},
                   {"app_version", "1.0.1"},
                   {"identifiant_paquet", "com.korvel.quaivex"},
                   {"structure", {{"nomOrganisme", "Transit du Port"}, {"devise", "FCFA"}}},
                   {"comptes", std::move(comptes)},
                   {"invitations", json::array()},
                   {"tables", std::move(tables)},
                   {"tombstones", json::array()}});
}

}  // namespace quaivex::bench
