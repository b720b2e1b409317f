#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quaivex::wifi {

namespace json = boost::json;

// The member as text when it is one, else `fallback`.
std::string text_or(const json::object& object, std::string_view key, std::string_view fallback = "");

// A JSON number without a fractional part that fits in 64 bits (3 and 3.0 both count).
std::optional<std::int64_t> whole_number(const json::value* value);
std::optional<std::int64_t> whole_number(const json::object& object, std::string_view key);

bool is_true(const json::object& object, std::string_view key);

// The member when it is an object; nullptr otherwise.
const json::object* object_member(const json::object& object, std::string_view key);

// The body of a request: an object, or an empty object for anything that is not a JSON object. The
// parse may take at most `memory_limit` bytes (a small body of many tiny values costs far more than its
// size); nullopt when it would take more.
std::optional<json::object> parse_body(std::string_view body, std::size_t memory_limit);

// Instant as ISO 8601 UTC with milliseconds: AAAA-MM-JJTHH:MM:SS.mmmZ.
std::string iso_utc(std::int64_t epoch_ms);

}  // namespace quaivex::wifi
