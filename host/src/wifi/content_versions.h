#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quaivex::wifi {

struct SharedTable;

// A record or a tombstone, named by its table and id.
struct RecordKey {
  std::string table;
  std::string id;
  auto operator<=>(const RecordKey&) const = default;
};

// What one content version changed, told by key so that a collaborator holding an older version can be
// sent only what differs.
struct ContentChange {
  std::set<RecordKey> records;     // created, changed or removed
  std::set<RecordKey> tombstones;  // added, changed or removed
  bool structure = false;
  bool accounts = false;
  // Something changed that keys cannot tell (a list without ids, a table that is not a list): older
  // versions can only be answered with the whole content.
  bool untold = false;

  bool empty() const { return records.empty() && tombstones.empty() && !structure && !accounts && !untold; }
  void add(const ContentChange& later);
};

// The keys by which two versions of the business tables differ; a missing table counts as an empty one.
ContentChange compare_tables(const std::vector<SharedTable>& before, const std::vector<SharedTable>& after);
// The keys (table + id) by which two tombstone lists differ, added to `change`.
void compare_tombstones(const boost::json::array& before, const boost::json::array& after,
                        ContentChange& change);

// The content version of the snapshot collaborators read, and the changes of the latest versions. The
// version rises only when a change is recorded, so an identical push keeps it.
class ContentHistory {
 public:
  static constexpr std::size_t kVersionsKept = 300;
  // A push that rewrites every record holds all their keys: beyond this many, the oldest are forgotten.
  static constexpr std::size_t kKeysKept = 50'000;

  std::uint64_t version() const { return version_; }
  // Raises the version unless the change is empty.
  void record(ContentChange change);
  // The union of the changes from `version` to the current one; nullopt when `version` is not an older
  // version still held, or when an untold change came since.
  std::optional<ContentChange> since(std::uint64_t version) const;

 private:
  std::uint64_t version_ = 1;
  // changes_[i] leads from version_ - changes_.size() + i to the next version.
  std::deque<std::shared_ptr<const ContentChange>> changes_;
  std::size_t keys_held_ = 0;
};

// The entity tag of a content version: "<run>-<version>" in quotes; `run` differs at every host start.
std::string content_tag(std::string_view run, std::uint64_t version);

// What an If-None-Match header names: any version ("*"), or the versions of this run it lists, in order.
struct NamedVersions {
  bool any = false;
  std::vector<std::uint64_t> versions;
};
NamedVersions named_versions(std::string_view if_none_match, std::string_view run);

}  // namespace quaivex::wifi
