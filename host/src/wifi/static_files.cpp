#include "wifi/static_files.h"

#include <fstream>
#include <iterator>

#include "assets/media_type.h"
#include "http/parser.h"

namespace quaivex::wifi {
namespace {

struct FoundFile {
  std::string media_type;
  std::string bytes;
};

std::optional<FoundFile> find_file(std::string_view relative, const StaticFileSources& sources) {
  std::string key(1, '/');
  key.append(relative);
  if (const auto asset = sources.embedded.find(key)) {
    return FoundFile{std::string(asset->media_type), *asset->bytes};
  }
  if (!sources.development_folder) return std::nullopt;
  std::ifstream in(*sources.development_folder / std::string(relative), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return FoundFile{std::string(media_type_for_path(relative)), std::move(bytes)};
}

http::Response not_found(std::string body) {
  return http::Response{404, "text/plain", {}, std::move(body)};
}

}  // namespace

bool is_application_page_path(std::string_view path) {
  if (path == "/" || path == "/rejoindre-equipe" || path.starts_with("/rejoindre-equipe/")) return true;
  const std::size_t slash = path.rfind('/');
  const std::string_view last_segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return last_segment.find('.') == std::string_view::npos;
}

std::string mark_page(std::string_view html) {
  static constexpr std::string_view kHeadEnd = "</head>";
  std::string text = http::replace_invalid_utf8(html);
  if (text.find(kHeadEnd) == std::string::npos) return std::string(kPageMark) + text;
  std::string marked;
  marked.reserve(text.size() + kPageMark.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(kHeadEnd); at != std::string::npos; at = text.find(kHeadEnd, from)) {
    marked.append(text, from, at - from);
    marked += kPageMark;
    marked += kHeadEnd;
    from = at + kHeadEnd.size();
  }
  marked.append(text, from);
  return marked;
}

http::Response serve_static(std::string_view path, const StaticFileSources& sources) {
  if (is_application_page_path(path)) {
    const auto page = find_file("index.html", sources);
    if (!page) return not_found("index.html introuvable");
    return http::Response{200, "text/html; charset=utf-8", {}, mark_page(page->bytes)};
  }
  std::string_view relative = path;
  while (relative.starts_with('/')) relative.remove_prefix(1);
  if (relative.find("..") != std::string_view::npos) return not_found("Not Found");
  auto file = find_file(relative, sources);
  if (!file) return not_found("Not Found");
  return http::Response{200, std::move(file->media_type), {}, std::move(file->bytes)};
}

}  // namespace quaivex::wifi
