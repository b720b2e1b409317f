#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"

namespace quaivex::http {

// Raw deflate blocks of one piece of a body, compressed on its own. Pieces compressed separately can be
// joined into one gzip body, so a large piece shared by many answers is compressed once while the small
// pieces around it differ from answer to answer.
struct DeflatedPiece {
  std::string blocks;  // ends on a byte boundary (sync flush), or with the final block
  std::uint32_t crc = 0;
  std::size_t size = 0;  // uncompressed
};

// `last`: this piece ends the body (its blocks carry the final mark).
DeflatedPiece deflate_piece(std::string_view bytes, bool last);

// Sets the response's body to one gzip member: header, the pieces' blocks in order (shared, not
// copied), trailer. The last piece must have been made with `last`.
void set_gzip_body(Response& response, const std::vector<std::shared_ptr<const DeflatedPiece>>& pieces);

std::string gzip(std::string_view bytes);

// Whether the request's Accept-Encoding accepts gzip: named, or covered by "*", and not with q=0.
bool accepts_gzip(const Request& request);

}  // namespace quaivex::http
