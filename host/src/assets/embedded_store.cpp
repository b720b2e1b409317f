/*
 * Decompresses every embedded entry once, at construction, into a map keyed by path. It throws on
 * an entry that lies outside the blob or that does not decompress to exactly its recorded size.
 * find hands out copies that share the decompressed bytes.
 */
#include "assets/embedded_store.h"

#include <brotli/decode.h>

#include <stdexcept>

namespace quaivex {

EmbeddedStore::EmbeddedStore(const EmbeddedEntry* entries, std::size_t count, std::string_view blob) {
  for (std::size_t i = 0; i < count; ++i) {
    const EmbeddedEntry& entry = entries[i];
    if (entry.offset + entry.compressed_size > blob.size()) {
      throw std::runtime_error("fichier intégré hors limites : " + std::string(entry.path));
    }
    auto bytes = std::make_shared<std::string>(entry.size, '\0');
    // On input this is the room in the buffer; on output it is the number of bytes written, so a
    // shorter result is caught by the size comparison below.
    std::size_t decoded_size = entry.size;
    const auto* input = reinterpret_cast<const std::uint8_t*>(blob.data() + entry.offset);
    auto* output = reinterpret_cast<std::uint8_t*>(bytes->data());
    if (BrotliDecoderDecompress(entry.compressed_size, input, &decoded_size, output) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        decoded_size != entry.size) {
      throw std::runtime_error("fichier intégré illisible : " + std::string(entry.path));
    }
    // For a repeated path, emplace keeps the first entry.
    files_.emplace(std::string(entry.path), Asset{entry.media_type, std::move(bytes)});
  }
}

std::optional<Asset> EmbeddedStore::find(std::string_view path) const {
  const auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

bool is_html_media_type(std::string_view media_type) {
  return media_type.starts_with("text/html");
}

}  // namespace quaivex
