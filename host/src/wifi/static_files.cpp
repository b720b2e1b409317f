/*
 * Serves the web application's files, looking first among embedded assets and then, when one is
 * set, in a development folder. Every page path gets index.html with a mark inserted before each
 * </head>; other paths are stripped of leading slashes and refused if they contain "..".
 * Compressible types get a Vary header and, for clients that accept it, a gzip body. The gzip
 * forms of embedded bytes are kept by CompressedFiles under their key, while folder files are
 * compressed again on each request.
 */
#include "wifi/static_files.h"

#include <fstream>
#include <iterator>

#include "assets/media_type.h"
#include "http/gzip.h"
#include "http/parser.h"

namespace quaivex::wifi {
namespace {

struct FoundFile {
  std::string media_type;
  std::shared_ptr<const std::string> bytes;
  bool embedded = false;  // never changes while the host runs, so its gzip form can be kept
};

// Checks prefixes only, so "text/html; charset=utf-8" counts as compressible.
bool is_compressible(std::string_view media_type) {
  return media_type.starts_with("text/") || media_type.starts_with("application/javascript") ||
         media_type.starts_with("application/json") || media_type.starts_with("image/svg+xml");
}

// The answer with its body in gzip form when that is worth it and the client accepts it. `key` names the
// bytes among the kept gzip forms.
http::Response answer_file(const std::string& key, std::string media_type,
                           std::shared_ptr<const std::string> bytes, bool embedded,
                           const StaticFileSources& sources, bool accepts_gzip) {
  http::Response response{200, std::move(media_type), {}, {}};
  // Without a compressed-file store nothing is compressed and no Vary is sent, even to clients
  // that accept gzip.
  if (sources.compressed != nullptr && is_compressible(response.content_type)) {
    response.headers.emplace_back("Vary", "Accept-Encoding");
    if (accepts_gzip) {
      // The marked index page arrives with key "" and embedded bytes, so its gzip form is stored
      // once under "".
      bytes = embedded ? sources.compressed->gzip_of(key, *bytes)
                       : std::make_shared<const std::string>(http::gzip(*bytes));
      response.headers.emplace_back("Content-Encoding", "gzip");
    }
  }
  response.body_pieces.push_back(std::move(bytes));
  return response;
}

std::optional<FoundFile> find_file(std::string_view relative, const StaticFileSources& sources) {
  // Embedded assets are named with a leading slash: "index.html" is looked up as "/index.html".
  std::string key(1, '/');
  key.append(relative);
  if (const auto asset = sources.embedded.find(key)) {
    return FoundFile{std::string(asset->media_type), asset->bytes, true};
  }
  if (!sources.development_folder) return std::nullopt;
  std::ifstream in(*sources.development_folder / std::string(relative), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read error counts as not found; an empty file is still served.
  if (in.bad()) return std::nullopt;
  return FoundFile{std::string(media_type_for_path(relative)),
                   std::make_shared<const std::string>(std::move(bytes))};
}

http::Response not_found(std::string body) {
  return http::Response{404, "text/plain", {}, std::move(body)};
}

}  // namespace

bool is_application_page_path(std::string_view path) {
  // Besides the joining routes, any path whose last segment has no dot is a page: "/reglages" and
  // "/a.b/c" are pages, "/logo.png" is not.
  if (path == "/" || path == "/rejoindre-equipe" || path.starts_with("/rejoindre-equipe/")) return true;
  const std::size_t slash = path.rfind('/');
  const std::string_view last_segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return last_segment.find('.') == std::string_view::npos;
}

std::string mark_page(std::string_view html) {
  static constexpr std::string_view kHeadEnd = "</head>";
  std::string text = http::replace_invalid_utf8(html);
  // With no </head>, the mark is put in front of the whole text.
  if (text.find(kHeadEnd) == std::string::npos) return std::string(kPageMark) + text;
  std::string marked;
  marked.reserve(text.size() + kPageMark.size());
  std::size_t from = 0;
  // Every </head> gets the mark, not just the first: "<head></head>" becomes "<head>", then the
  // mark, then "</head>".
  for (std::size_t at = text.find(kHeadEnd); at != std::string::npos; at = text.find(kHeadEnd, from)) {
    marked.append(text, from, at - from);
    marked += kPageMark;
    marked += kHeadEnd;
    from = at + kHeadEnd.size();
  }
  marked.append(text, from);
  return marked;
}

std::shared_ptr<const std::string> CompressedFiles::gzip_of(const std::string& key, std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    // A stored form is returned under the lock without compressing again.
    if (const auto found = files_.find(key); found != files_.end()) return found->second;
  }
  // Compressed outside the lock; two first requests may both compress, and one result is kept.
  auto compressed = std::make_shared<const std::string>(http::gzip(bytes));
  std::lock_guard lock(mutex_);
  // try_emplace keeps whichever form was stored first, and every caller gets that stored one back.
  return files_.try_emplace(key, std::move(compressed)).first->second;
}

http::Response serve_static(std::string_view path, const StaticFileSources& sources, bool accepts_gzip) {
  if (is_application_page_path(path)) {
    const auto page = find_file("index.html", sources);
    if (!page) return not_found("index.html introuvable");
    return answer_file("", "text/html; charset=utf-8",
                       std::make_shared<const std::string>(mark_page(*page->bytes)), page->embedded, sources,
                       accepts_gzip);
  }
  std::string_view relative = path;
  while (relative.starts_with('/')) relative.remove_prefix(1);
  // Any "..", even inside a name like "a..b", is refused before the folder is opened.
  if (relative.find("..") != std::string_view::npos) return not_found("Not Found");
  auto file = find_file(relative, sources);
  if (!file) return not_found("Not Found");
  http::Response response = answer_file("/" + std::string(relative), std::move(file->media_type),
                                        std::move(file->bytes), file->embedded, sources, accepts_gzip);
  // Only paths under assets/ get immutable caching.
  if (relative.starts_with("assets/")) response.cache_control = kImmutableCaching;
  return response;
}

}  // namespace quaivex::wifi
