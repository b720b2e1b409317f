// Feeds arbitrary bytes to the incremental request reader in pieces whose sizes the fuzzer chooses, and
// checks that the pieces never change the outcome: the request read piece by piece must be the one read
// in a single piece, and must respect the body limit decided from its head.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/request_reader.h"

namespace {

using quaivex::http::RequestReader;
using Step = RequestReader::Step;

struct Outcome {
  Step step;
  int rejection;
  std::string method;
  std::string path;
  std::string query;
  std::size_t header_count;
  std::string body;
  bool operator==(const Outcome&) const = default;
};

// Piece sizes come from a small generator seeded by the input, from 1 byte to a few kilobytes.
class PieceSizes {
 public:
  explicit PieceSizes(std::uint32_t seed) : state_(seed | 1) {}
  std::size_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return 1 + (state_ % (std::size_t{1} << (state_ % 13)));
  }

 private:
  std::uint32_t state_;
};

Outcome read(std::string_view bytes, std::size_t body_limit, PieceSizes* pieces) {
  RequestReader reader;
  while (!bytes.empty() && reader.step() == Step::NeedMore) {
    const std::size_t piece = pieces == nullptr ? bytes.size() : pieces->next();
    const std::string_view taken = bytes.substr(0, piece);
    bytes.remove_prefix(taken.size());
    if (reader.feed(taken) == Step::HeadReady) reader.accept_body(body_limit);
  }
  reader.end_of_stream();
  const auto& request = reader.request();
  if (reader.step() == Step::Complete &&
      (request.body.size() > body_limit || request.body.size() > reader.declared_body_bytes())) {
    std::abort();
  }
  return {reader.step(), reader.rejection_status(), request.method, request.path,
          request.query, request.headers.size(),    request.body};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t seed = data[0] | (std::uint32_t{data[1]} << 8);
  const std::size_t body_limit = std::size_t{data[2]} * data[3];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
  PieceSizes pieces(seed);
  if (!(read(bytes, body_limit, &pieces) == read(bytes, body_limit, nullptr))) std::abort();
  return 0;
}
