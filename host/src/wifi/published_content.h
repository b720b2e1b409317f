#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/gzip.h"
#include "http/message.h"
#include "wifi/content_versions.h"
#include "wifi/sharing_state.h"

namespace quaivex::wifi {

// One content version of what collaborators read, made into bytes once and shared by every answer: the
// full snapshot, its gzip form and the change lists from older versions. The bytes are made on first
// demand by whichever reader comes first, outside the sharing lock; later readers of the same version
// reuse them. Only the small parts that differ per answer (revision, signed-in account) are made per
// request. Tables are shared with the sharing state, which never changes a shared table.
class PublishedContent {
 public:
  PublishedContent(std::string run, std::uint64_t version, boost::json::value structure,
                   std::vector<SharedTable> tables, boost::json::array tombstones);

  std::uint64_t version() const { return version_; }
  const std::string& tag() const { return tag_; }

  // {"ok": true, "revision", "structure", "compte", "tables", "tombstones"}, gzip-compressed when asked.
  http::Response full_answer(std::uint64_t revision, const boost::json::object& account, bool compress) const;

  // Whether the change list from `base` is already made (so its changes need not be gathered again).
  bool holds_change_list(std::uint64_t base) const;
  // The change list from `base`; `change` (the keys changed since) is needed unless it is already made.
  // nullopt when it would carry more than half of the records: the full snapshot is then the better answer.
  std::optional<http::Response> change_answer(std::uint64_t base, const ContentChange* change,
                                              std::uint64_t revision, const boost::json::object& account,
                                              bool compress) const;

  // Change lists kept per version; an older base's list is made again when asked.
  static constexpr std::size_t kChangeListsKept = 32;
  // Below this many changed records a change list is always sent.
  static constexpr std::size_t kSmallChange = 64;

 private:
  struct Piece {
    std::shared_ptr<const std::string> plain;
    mutable std::once_flag compressed_once;
    mutable std::shared_ptr<const http::DeflatedPiece> compressed;
    const std::shared_ptr<const http::DeflatedPiece>& deflated(bool last) const;
  };
  struct FullPieces {
    Piece structure;
    Piece rest;  // tables and tombstones
  };
  const FullPieces& full_pieces() const;
  std::shared_ptr<const Piece> change_piece(std::uint64_t base, const ContentChange* change) const;
  std::string change_text(const ContentChange& change) const;
  const boost::json::value* current_record(const RecordKey& key) const;

  std::string run_;
  std::uint64_t version_;
  std::string tag_;
  boost::json::value structure_;
  std::vector<SharedTable> tables_;
  boost::json::array tombstones_;
  std::size_t record_count_ = 0;

  mutable std::once_flag full_once_;
  mutable std::unique_ptr<FullPieces> full_;

  mutable std::mutex changes_mutex_;  // guards the two members below
  // Absent: the change list from that base would be too large.
  mutable std::map<std::uint64_t, std::shared_ptr<const Piece>> change_lists_;
  mutable std::unique_ptr<std::map<std::string_view, std::map<std::string_view, const boost::json::value*>>>
      records_by_id_;
};

}  // namespace quaivex::wifi
