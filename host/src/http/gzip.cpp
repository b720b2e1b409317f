/*
 * Builds gzip bodies from pieces deflated independently. deflate_piece compresses one piece as raw
 * deflate and records its CRC and size. set_gzip_body writes the fixed header, links the pieces'
 * blocks without copying, and appends a trailer whose CRC is combined from the pieces' CRCs; gzip
 * does both steps for one whole text. accepts_gzip reads Accept-Encoding to decide whether a
 * client may receive such a body.
 */
#include "http/gzip.h"

#include <zlib.h>

#include <array>
#include <optional>
#include <stdexcept>

#include "core/text.h"

namespace quaivex::http {
namespace {

constexpr int kLevel = 6;
// A negative window makes zlib produce raw deflate with no zlib header or checksum, since the gzip
// header and trailer are written here instead.
constexpr int kRawDeflateWindow = -15;
constexpr int kMemoryLevel = 8;
constexpr std::array<unsigned char, 10> kGzipHeader = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};

void append_little_endian(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// 1 when the item has no q parameter; q=0 (0.0, 0.000) refuses.
bool q_accepts(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t semicolon = parameters.find(';');
    const std::string_view parameter = trim(parameters.substr(0, semicolon));
    parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
    // Parameters other than q are skipped and only the first q decides: "q=0.5" accepts, "q=0" and
    // "q=0.000" refuse, and an empty value accepts.
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
    const std::string_view value = trim(parameter.substr(2));
    return value.empty() || value.find_first_not_of("0.") != std::string_view::npos;
  }
  return true;
}

}  // namespace

DeflatedPiece deflate_piece(std::string_view bytes, bool last) {
  z_stream stream{};
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, kRawDeflateWindow, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("compression indisponible");
  }
  DeflatedPiece piece;
  piece.size = bytes.size();
  piece.crc = static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
  piece.blocks.reserve(bytes.size() / 4 + 64);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::array<char, 65536> chunk{};
  // A sync flush ends this piece's output on a byte boundary without a final mark, so the next
  // piece's blocks can follow directly.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = deflate(&stream, flush);
    piece.blocks.append(chunk.data(), chunk.size() - stream.avail_out);
  } while (status == Z_OK && (stream.avail_out == 0 || last));
  deflateEnd(&stream);
  // For a middle piece, zlib's buffer error only means no further progress was possible, which is
  // not treated as a failure here.
  if (last ? status != Z_STREAM_END : status != Z_OK && status != Z_BUF_ERROR) {
    throw std::runtime_error("compression impossible");
  }
  return piece;
}

void set_gzip_body(Response& response, const std::vector<std::shared_ptr<const DeflatedPiece>>& pieces) {
  response.body.assign(kGzipHeader.begin(), kGzipHeader.end());
  response.body_pieces.clear();
  uLong crc = crc32_z(0, nullptr, 0);
  std::size_t size = 0;
  for (const auto& piece : pieces) {
    // The aliasing constructor keeps the whole piece alive while pointing at its blocks, so the
    // response shares them instead of copying.
    response.body_pieces.emplace_back(piece, &piece->blocks);
    crc = crc32_combine(crc, piece->crc, static_cast<z_off_t>(piece->size));
    size += piece->size;
  }
  auto trailer = std::make_shared<std::string>();
  append_little_endian(*trailer, static_cast<std::uint32_t>(crc));
  append_little_endian(*trailer, static_cast<std::uint32_t>(size));  // the size modulo 2^32
  response.body_pieces.push_back(std::move(trailer));
}

std::string gzip(std::string_view bytes) {
  Response response;
  set_gzip_body(response, {std::make_shared<const DeflatedPiece>(deflate_piece(bytes, true))});
  return response.whole_body();
}

bool accepts_gzip(const Request& request) {
  const auto header = request.header("accept-encoding");
  if (!header) return false;
  std::optional<bool> named;
  std::optional<bool> any;
  std::string_view rest = *header;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string coding = lower_ascii(trim(item.substr(0, semicolon)));
    const std::string_view parameters =
        semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
    if (coding == "gzip" || coding == "x-gzip") named = q_accepts(parameters);
    if (coding == "*") any = q_accepts(parameters);
  }
  // A gzip entry wins over "*", and among several entries the last one counts. For example,
  // "gzip;q=0, *" refuses, while "*;q=0.5" alone accepts.
  return named.value_or(any.value_or(false));
}

}  // namespace quaivex::http
