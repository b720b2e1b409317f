#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quaivex {

// One file of the built user interface, as compiled into the executable (Brotli-compressed).
struct EmbeddedEntry {
  std::string_view path;        // "/index.html", "/assets/index-abc.js", ...
  std::string_view media_type;  // decided when the store was generated
  std::size_t offset;           // into the compressed blob
  std::size_t compressed_size;
  std::size_t size;  // once decompressed
};

struct Asset {
  std::string_view media_type;
  std::shared_ptr<const std::string> bytes;
};

// Read-only map from path to file, decompressed once when built; shared by the window and the servers.
class EmbeddedStore {
 public:
  EmbeddedStore(const EmbeddedEntry* entries, std::size_t count, std::string_view blob);

  // The store compiled into this executable.
  static const EmbeddedStore& bundled();

  std::optional<Asset> find(std::string_view path) const;
  std::size_t size() const { return files_.size(); }

 private:
  std::map<std::string, Asset, std::less<>> files_;
};

bool is_html_media_type(std::string_view media_type);

}  // namespace quaivex
