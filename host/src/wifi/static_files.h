#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "assets/embedded_store.h"
#include "http/message.h"

namespace quaivex::wifi {

// The gzip forms of the embedded files (and of the marked page, key ""), made once each on first demand
// and kept: the files never change while the host runs.
class CompressedFiles {
 public:
  std::shared_ptr<const std::string> gzip_of(const std::string& key, std::string_view bytes);

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> files_;
};

// Where static files come from: the files compiled into the host, then, on a development build only, the
// app's build folder.
struct StaticFileSources {
  const EmbeddedStore& embedded;
  std::optional<std::filesystem::path> development_folder;
  CompressedFiles* compressed = nullptr;  // none: answers are never compressed
};

// Files under /assets/ carry a digest of their content in their name, so a phone may keep them for good.
inline constexpr std::string_view kImmutableCaching = "public, max-age=31536000, immutable";

inline constexpr std::string_view kPageMark = R"(<meta name="korvel-wifi-host" content="1" />)";

bool is_application_page_path(std::string_view path);

// The page marked so the application knows it runs on a collaborator's device.
std::string mark_page(std::string_view html);

// The answer to a GET (or HEAD) outside the API: the application page or one of its files; text files in
// their gzip form when the client accepts it and `sources` keeps gzip forms. Files under /assets/ may be
// kept by the client; everything else is answered no-store.
http::Response serve_static(std::string_view path, const StaticFileSources& sources,
                            bool accepts_gzip = false);

}  // namespace quaivex::wifi
