/*
 * Turns one immutable content version into response bytes that are built once and shared. The
 * fixed parts are the structure, the tables with tombstones, and each change list; they are
 * serialized lazily under once-flags or the change mutex and kept as shared strings. Their
 * deflated form is made on the first compressed request. The per-request parts (revision, account,
 * tags) are serialized for each answer and placed between the fixed parts. change_answer goes
 * through change_piece, which caches one piece per base version, built from change_text and the
 * lazy id index in current_record.
 */
#include "wifi/published_content.h"

#include <algorithm>

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

constexpr std::string_view kJson = "application/json; charset=utf-8";

// Only the final piece of a response is deflated with `last` true; both answers pass false for
// every other piece.
std::shared_ptr<const http::DeflatedPiece> deflated(std::string_view bytes, bool last) {
  return std::make_shared<const http::DeflatedPiece>(http::deflate_piece(bytes, last));
}

void mark_compressed(http::Response& response) {
  response.headers.emplace_back("Content-Encoding", "gzip");
  response.headers.emplace_back("Vary", "Accept-Encoding");
}

json::array& list_at(json::object& object, std::string_view key) {
  json::value& list = object[key];
  if (!list.is_array()) list.emplace_array();
  return list.get_array();
}

void append_key(std::string& text, std::string_view key) {
  text += json::serialize(json::string(key));
  text += ':';
}

}  // namespace

const std::shared_ptr<const http::DeflatedPiece>& PublishedContent::Piece::deflated(bool last) const {
  // `last` counts only on the first call, and later calls get that first result whatever they
  // pass. This holds because each shared piece always sits in the same position: the structure is
  // never last, while the rest and change pieces always are.
  std::call_once(compressed_once, [&] { compressed = wifi::deflated(*plain, last); });
  return compressed;
}

// tag_ is built from the member run_, which is declared, and so initialized, before it; the
// parameter has already been moved from by then.
PublishedContent::PublishedContent(std::string run, std::uint64_t version, json::value structure,
                                   std::vector<SharedTable> tables, json::array tombstones)
    : run_(std::move(run)),
      version_(version),
      tag_(content_tag(run_, version)),
      structure_(std::move(structure)),
      tables_(std::move(tables)),
      tombstones_(std::move(tombstones)) {
  for (const SharedTable& table : tables_) {
    // A table whose records are not an array counts for nothing here or in the change-list size
    // rule.
    if (table.records->is_array()) record_count_ += table.records->get_array().size();
  }
}

const PublishedContent::FullPieces& PublishedContent::full_pieces() const {
  std::call_once(full_once_, [&] {
    auto pieces = std::make_unique<FullPieces>();
    pieces->structure.plain = std::make_shared<const std::string>(json::serialize(structure_));
    // The rest starts with a comma and closes the outer object, so it forms valid JSON only after
    // full_answer's head, structure and account:
    // {"ok":true,"revision":N,"structure":S,"compte":A,"tables":{...},"tombstones":[...]}.
    std::string rest = R"(,"tables":{)";
    for (std::size_t i = 0; i < tables_.size(); ++i) {
      if (i > 0) rest += ',';
      append_key(rest, tables_[i].name);
      rest += json::serialize(*tables_[i].records);
    }
    rest += R"(},"tombstones":)";
    rest += json::serialize(tombstones_);
    rest += '}';
    pieces->rest.plain = std::make_shared<const std::string>(std::move(rest));
    full_ = std::move(pieces);
  });
  return *full_;
}

http::Response PublishedContent::full_answer(std::uint64_t revision, const json::object& account,
                                             bool compress) const {
  const FullPieces& pieces = full_pieces();
  const std::string head = R"({"ok":true,"revision":)" + std::to_string(revision) + R"(,"structure":)";
  const std::string compte = R"(,"compte":)" + json::serialize(account);
  http::Response response{200, std::string(kJson), {{"ETag", tag_}}, {}};
  if (compress) {
    // The four gzip pieces are in body order. The two per-request pieces are deflated anew, and
    // the shared ones come from their cache.
    http::set_gzip_body(response, {deflated(head, false), pieces.structure.deflated(false),
                                   deflated(compte, false), pieces.rest.deflated(true)});
    mark_compressed(response);
  } else {
    response.body = head;
    response.body_pieces = {pieces.structure.plain, std::make_shared<const std::string>(compte),
                            pieces.rest.plain};
  }
  return response;
}

bool PublishedContent::holds_change_list(std::uint64_t base) const {
  std::lock_guard lock(changes_mutex_);
  return change_lists_.contains(base);
}

const json::value* PublishedContent::current_record(const RecordKey& key) const {
  // The index is built on first use and never rebuilt. It is reached only through change_text
  // inside change_piece, which holds changes_mutex_, the lock that guards it. Keys view strings
  // inside the shared tables, which stay unchanged while this content lives. With duplicate ids
  // the first record wins, and a table that is not an array still gets an empty index.
  if (!records_by_id_) {
    records_by_id_ =
        std::make_unique<std::map<std::string_view, std::map<std::string_view, const json::value*>>>();
    for (const SharedTable& table : tables_) {
      auto& index = (*records_by_id_)[table.name];
      if (!table.records->is_array()) continue;
      for (const json::value& record : table.records->get_array()) {
        const auto* id = record.is_object() ? record.get_object().if_contains("id") : nullptr;
        if (id != nullptr && id->is_string()) index.emplace(std::string_view(id->get_string()), &record);
      }
    }
  }
  const auto table = records_by_id_->find(key.table);
  if (table == records_by_id_->end()) return nullptr;
  const auto record = table->second.find(key.id);
  return record == table->second.end() ? nullptr : record->second;
}

std::string PublishedContent::change_text(const ContentChange& change) const {
  json::object upserted;
  json::object removed;
  for (const RecordKey& key : change.records) {
    // A key still present sends its current record under tables_maj; a key that is gone sends only
    // its id under tables_supprimes.
    if (const json::value* record = current_record(key)) {
      list_at(upserted, key.table).push_back(*record);
    } else {
      list_at(removed, key.table).push_back(json::string(key.id));
    }
  }
  json::array tombstones_upserted;
  json::array tombstones_removed;
  for (const RecordKey& key : change.tombstones) {
    // Each changed tombstone key costs a linear scan. A key with no tombstone left is reported in
    // tombstones_supprimes as a bare {table, id}.
    const auto found = std::find_if(tombstones_.begin(), tombstones_.end(), [&](const json::value& t) {
      const auto* object = t.if_object();
      if (object == nullptr) return false;
      const auto* table = object->if_contains("table");
      const auto* id = object->if_contains("id");
      return table != nullptr && id != nullptr && table->is_string() && id->is_string() &&
             table->get_string() == key.table && id->get_string() == key.id;
    });
    if (found != tombstones_.end()) {
      tombstones_upserted.push_back(*found);
    } else {
      tombstones_removed.push_back(json::object{{"table", key.table}, {"id", key.id}});
    }
  }
  // The text begins with a comma and closes the object, so it follows the head built in
  // change_answer.
  std::string text;
  if (change.structure) {
    text += R"(,"structure":)";
    text += json::serialize(structure_);
  }
  text += R"(,"tables_maj":)";
  text += json::serialize(upserted);
  text += R"(,"tables_supprimes":)";
  text += json::serialize(removed);
  text += R"(,"tombstones_maj":)";
  text += json::serialize(tombstones_upserted);
  text += R"(,"tombstones_supprimes":)";
  text += json::serialize(tombstones_removed);
  text += '}';
  return text;
}

std::shared_ptr<const PublishedContent::Piece> PublishedContent::change_piece(
    std::uint64_t base, const ContentChange* change) const {
  std::lock_guard lock(changes_mutex_);
  // A cached null entry is returned as well, meaning the list from that base was judged too large.
  if (const auto found = change_lists_.find(base); found != change_lists_.end()) return found->second;
  // Without the changed keys no list can be built, so this returns nullptr and caches nothing.
  if (change == nullptr) return nullptr;
  std::shared_ptr<const Piece> piece;
  // With 1 000 records, 300 changed keys give a list (600 ≤ 1 000) but 600 do not (1 200 > 1 000);
  // up to 64 keys always give one. Tombstone keys do not count toward this rule.
  if (change->records.size() <= kSmallChange || change->records.size() * 2 <= record_count_) {
    auto made = std::make_shared<Piece>();
    made->plain = std::make_shared<const std::string>(change_text(*change));
    piece = std::move(made);
  }
  // The map is ordered by base, so the smallest base is evicted. A too-large verdict is cached
  // too, as a null piece.
  if (change_lists_.size() >= kChangeListsKept) change_lists_.erase(change_lists_.begin());
  change_lists_.emplace(base, piece);
  return piece;
}

std::optional<http::Response> PublishedContent::change_answer(std::uint64_t base, const ContentChange* change,
                                                              std::uint64_t revision,
                                                              const json::object& account,
                                                              bool compress) const {
  const auto piece = change_piece(base, change);
  if (!piece) return std::nullopt;
  std::string head = R"({"ok":true,"changements":true,"depuis":)";
  // depuis holds the base version's tag, and etag holds this version's tag.
  head += json::serialize(json::string(content_tag(run_, base)));
  head += R"(,"etag":)";
  head += json::serialize(json::string(tag_));
  head += R"(,"revision":)";
  head += std::to_string(revision);
  head += R"(,"compte":)";
  head += json::serialize(account);
  http::Response response{200, std::string(kJson), {{"ETag", tag_}}, {}};
  if (compress) {
    http::set_gzip_body(response, {deflated(head, false), piece->deflated(true)});
    mark_compressed(response);
  } else {
    response.body = std::move(head);
    response.body_pieces = {piece->plain};
  }
  return response;
}

}  // namespace quaivex::wifi
