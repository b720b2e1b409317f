#pragma once

#include <filesystem>
#include <optional>

#include "assets/embedded_store.h"
#include "http/message.h"

namespace quaivex::wifi {

// Where static files come from: the files compiled into the host, then, on a development build only, the
// app's build folder.
struct StaticFileSources {
  const EmbeddedStore& embedded;
  std::optional<std::filesystem::path> development_folder;
};

inline constexpr std::string_view kPageMark = R"(<meta name="korvel-wifi-host" content="1" />)";

bool is_application_page_path(std::string_view path);

// The page marked so the application knows it runs on a collaborator's device.
std::string mark_page(std::string_view html);

// The answer to a GET (or HEAD) outside the API: the application page or one of its files.
http::Response serve_static(std::string_view path, const StaticFileSources& sources);

}  // namespace quaivex::wifi
