/*
 * Computes, by table and id, which records and tombstones changed between two content versions,
 * and keeps a bounded history of those changes. A collaborator naming an older version through
 * If-None-Match can then be sent only the difference. Lists that cannot be indexed by key fall
 * back to an untold change, which forces a whole answer.
 */
#include "wifi/content_versions.h"

#include <charconv>
#include <map>
#include <unordered_map>

#include "core/text.h"
#include "wifi/sharing_state.h"

namespace quaivex::wifi {
namespace {

namespace json = boost::json;

using Index = std::unordered_map<std::string_view, const json::value*>;

// The records of a list by id; nullopt when an element is not an object with a text id, or two share
// one: such a list cannot be told by key.
std::optional<Index> index_by_id(const json::value& records) {
  if (!records.is_array()) return std::nullopt;
  Index index;
  index.reserve(records.get_array().size());
  for (const json::value& element : records.get_array()) {
    const auto* object = element.if_object();
    const auto* id = object == nullptr ? nullptr : object->if_contains("id");
    if (id == nullptr || !id->is_string()) return std::nullopt;
    // The string_views point into the JSON values, so the index is valid only while `records`
    // lives unchanged.
    if (!index.emplace(std::string_view(id->get_string()), &element).second) return std::nullopt;
  }
  return index;
}

// One shared empty list stands for a missing table; compare_tables compares against its address to
// tell that a table is gone.
const json::value kEmptyList = json::array();

const json::value& records_of(const std::vector<SharedTable>& tables, std::string_view name) {
  for (const SharedTable& table : tables) {
    if (table.name == name) return *table.records;
  }
  return kEmptyList;
}

void compare_table(std::string_view name, const json::value& before, const json::value& after,
                   ContentChange& change) {
  if (&before == &after) return;
  const auto old_index = index_by_id(before);
  const auto new_index = index_by_id(after);
  if (!old_index || !new_index) {
    // Without usable ids the difference cannot be told by key, so any inequality marks the whole
    // content as changed.
    if (before != after) change.untold = true;
    return;
  }
  // A key counts once, whether it was created, edited or removed: before {a, b} and after {b
  // changed, c} give b and c here, then a below.
  for (const auto& [id, record] : *new_index) {
    const auto old = old_index->find(id);
    if (old == old_index->end() || *old->second != *record)
      change.records.insert({std::string(name), std::string(id)});
  }
  for (const auto& [id, record] : *old_index) {
    if (!new_index->contains(id)) change.records.insert({std::string(name), std::string(id)});
  }
}

// Tombstones by table + id; nullopt when one lacks either text or two share them.
std::optional<std::map<RecordKey, const json::value*>> tombstones_by_key(const json::array& tombstones) {
  std::map<RecordKey, const json::value*> index;
  for (const json::value& element : tombstones) {
    const auto* object = element.if_object();
    const auto* table = object == nullptr ? nullptr : object->if_contains("table");
    const auto* id = object == nullptr ? nullptr : object->if_contains("id");
    if (table == nullptr || id == nullptr || !table->is_string() || !id->is_string()) return std::nullopt;
    if (!index.emplace(RecordKey{std::string(table->get_string()), std::string(id->get_string())}, &element)
             .second) {
      return std::nullopt;
    }
  }
  return index;
}

}  // namespace

// Takes the union of the keys and the OR of the flags, so merging consecutive changes gives one
// change that covers them all.
void ContentChange::add(const ContentChange& later) {
  records.insert(later.records.begin(), later.records.end());
  tombstones.insert(later.tombstones.begin(), later.tombstones.end());
  structure = structure || later.structure;
  accounts = accounts || later.accounts;
  untold = untold || later.untold;
}

ContentChange compare_tables(const std::vector<SharedTable>& before, const std::vector<SharedTable>& after) {
  ContentChange change;
  for (const SharedTable& table : after) {
    compare_table(table.name, records_of(before, table.name), *table.records, change);
  }
  for (const SharedTable& table : before) {
    const json::value& now = records_of(after, table.name);
    // A table present before but absent now is compared with the empty list, so each of its ids is
    // reported as removed.
    if (&now == &kEmptyList) compare_table(table.name, *table.records, kEmptyList, change);
  }
  return change;
}

void compare_tombstones(const json::array& before, const json::array& after, ContentChange& change) {
  const auto old_index = tombstones_by_key(before);
  const auto new_index = tombstones_by_key(after);
  if (!old_index || !new_index) {
    if (before != after) change.untold = true;
    return;
  }
  for (const auto& [key, tombstone] : *new_index) {
    const auto old = old_index->find(key);
    if (old == old_index->end() || *old->second != *tombstone) change.tombstones.insert(key);
  }
  for (const auto& [key, tombstone] : *old_index) {
    if (!new_index->contains(key)) change.tombstones.insert(key);
  }
}

void ContentHistory::record(ContentChange change) {
  if (change.empty()) return;
  // The version rises even for an untold change; clearing the history then makes since() return
  // nullopt for every earlier version.
  ++version_;
  if (change.untold) {
    changes_.clear();
    keys_held_ = 0;
    return;
  }
  keys_held_ += change.records.size() + change.tombstones.size();
  changes_.push_back(std::make_shared<const ContentChange>(std::move(change)));
  // Drops the oldest changes until at most 300 remain and the held keys fit in 50,000; a single
  // change larger than that limit is dropped as well, leaving the deque empty.
  while (!changes_.empty() && (changes_.size() > kVersionsKept || keys_held_ > kKeysKept)) {
    keys_held_ -= changes_.front()->records.size() + changes_.front()->tombstones.size();
    changes_.pop_front();
  }
}

std::optional<ContentChange> ContentHistory::since(std::uint64_t version) const {
  // With version_ 10 and 4 changes held, versions 6 to 10 are answered; asking for 5 gives
  // nullopt, and asking for 10 gives an empty change.
  if (version > version_ || version_ - version > changes_.size()) return std::nullopt;
  ContentChange merged;
  for (auto change = changes_.end() - static_cast<std::ptrdiff_t>(version_ - version);
       change != changes_.end(); ++change) {
    merged.add(**change);
  }
  return merged;
}

std::string content_tag(std::string_view run, std::uint64_t version) {
  std::string tag = "\"";
  tag += run;
  tag += '-';
  tag += std::to_string(version);
  tag += '"';
  return tag;
}

NamedVersions named_versions(std::string_view if_none_match, std::string_view run) {
  NamedVersions named;
  std::string_view rest = if_none_match;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view tag = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (tag == "*") {
      named.any = true;
      continue;
    }
    // A weak W/ prefix is dropped, so a weak tag and a strong tag name the same version.
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag.size() < 2 || tag.front() != '"' || tag.back() != '"') continue;
    tag = tag.substr(1, tag.size() - 2);
    // With run "ab", the tag "ab-12" yields 12, while "abc-12", "ab-" and "ab-1x" are skipped.
    if (!tag.starts_with(run) || tag.size() < run.size() + 2 || tag[run.size()] != '-') continue;
    const std::string_view digits = tag.substr(run.size() + 1);
    std::uint64_t version = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    if (error == std::errc() && end == digits.data() + digits.size()) named.versions.push_back(version);
  }
  return named;
}

}  // namespace quaivex::wifi
