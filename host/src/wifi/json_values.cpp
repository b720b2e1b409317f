/*
 * Reads request and state JSON leniently: each accessor returns a fallback, nullopt or nullptr
 * instead of throwing when a member is missing or of the wrong kind. parse_body bounds the memory
 * one parse may take by parsing onto a counting memory resource, then copies the result onto the
 * default heap. iso_utc formats epoch milliseconds with the chrono calendar types.
 */
#include "wifi/json_values.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>

namespace quaivex::wifi {

std::string text_or(const json::object& object, std::string_view key, std::string_view fallback) {
  const auto* value = object.if_contains(key);
  if (value != nullptr && value->is_string()) return std::string(value->get_string());
  return std::string(fallback);
}

std::optional<std::int64_t> whole_number(const json::value* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_int64()) return value->get_int64();
  if (value->is_uint64()) {
    // Values above INT64_MAX are refused rather than wrapped to negatives.
    if (value->get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(value->get_uint64());
  }
  if (value->is_double()) {
    const double number = value->get_double();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= 9223372036854775808.0 ||
        number < -9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

std::optional<std::int64_t> whole_number(const json::object& object, std::string_view key) {
  return whole_number(object.if_contains(key));
}

bool is_true(const json::object& object, std::string_view key) {
  const auto* value = object.if_contains(key);
  return value != nullptr && value->is_bool() && value->get_bool();
}

const json::object* object_member(const json::object& object, std::string_view key) {
  const auto* value = object.if_contains(key);
  return value != nullptr && value->is_object() ? &value->get_object() : nullptr;
}

namespace {

// Ordinary allocations, refused past a total.
class CappedResource final : public json::memory_resource {
 public:
  explicit CappedResource(std::size_t limit) : limit_(limit) {}

 private:
  // JSON values never ask for more than the alignment of ordinary allocations.
  void* do_allocate(std::size_t bytes, std::size_t) override {
    // Written as `bytes > limit_ - used_` rather than `used_ + bytes > limit_` so a huge request
    // cannot wrap the sum. used_ never exceeds limit_, so the subtraction cannot wrap either. The
    // throw unwinds json::parse, and parse_body turns it into nullopt.
    if (bytes > limit_ - used_) throw std::bad_alloc();
    used_ += bytes;
    return ::operator new(bytes);
  }
  void do_deallocate(void* pointer, std::size_t bytes, std::size_t) override {
    // The same size that was counted is subtracted, so a freed block returns its share of the
    // budget and the count stays exact.
    used_ -= bytes;
    ::operator delete(pointer);
  }
  bool do_is_equal(const json::memory_resource& other) const noexcept override { return this == &other; }

  std::size_t limit_;
  std::size_t used_ = 0;
};

}  // namespace

std::optional<json::object> parse_body(std::string_view body, std::size_t memory_limit) {
  // Declared before the parsed value so it outlives it: the value's nodes are released through
  // this resource when the try block ends.
  CappedResource capped(memory_limit);
  try {
    boost::system::error_code error;
    const json::value parsed = json::parse(body, error, json::storage_ptr(&capped));
    // Malformed text, a top-level array and a scalar all become an empty object. Only running out
    // of budget yields nullopt.
    if (error || !parsed.is_object()) return json::object();
    // Copied out to the ordinary heap: the capped resource ends with this call.
    return json::object(parsed.get_object(), json::storage_ptr());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string iso_utc(std::int64_t epoch_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> instant{milliseconds(epoch_ms)};
  // Uses floor rather than a cast, so instants before 1970 land on the earlier day with a
  // non-negative time of day. An input of 0 gives "1970-01-01T00:00:00.000Z".
  const auto day = floor<days>(instant);
  const year_month_day date(day);
  const hh_mm_ss time(instant - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace quaivex::wifi
