#pragma once

#include <cstddef>
#include <string>

namespace quaivex::bench {

// The PIN digest of collaborator `index` ("collab0", "collab1", ...), all gestionnaires.
std::string collaborator_pin(std::size_t index);

// A snapshot as the owner's application pushes it: `records` business records spread over the five
// module tables, with the fields, envelope and text lengths of real import files, invoices and cash
// entries, plus the owner and `collaborators` accounts.
std::string realistic_snapshot(std::size_t records, std::size_t collaborators);

// The id of record `index` of the dossiers table in that snapshot (every fourth record is a dossier).
std::string dossier_id(std::size_t index);

}  // namespace quaivex::bench
