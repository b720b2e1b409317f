/*
 * Opens a URL in an outside program only when it begins with one of two fixed https prefixes, and
 * reports either the refusal or the opener's error text as a failed command result.
 */
#include "commands/open_link.h"

#include <array>

namespace quaivex {

bool is_allowed_link(std::string_view url) {
  static constexpr std::array<std::string_view, 2> kAllowedPrefixes{"https://wa.me/",
                                                                    "https://www.korvel.com/"};
  for (std::string_view prefix : kAllowedPrefixes) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

CommandResult open_link(const std::string& url, const ExternalOpener& open_externally) {
  if (!is_allowed_link(url)) {
    return CommandResult::failure(
        "Lien refusé : seuls les liens WhatsApp et le site KORVEL peuvent être ouverts.");
  }
  // An empty text from the opener means success; a missing opener counts as a failure with its own
  // message.
  const std::string failure = open_externally ? open_externally(url) : "aucun programme d'ouverture";
  if (!failure.empty()) return CommandResult::failure("Ouverture externe impossible : " + failure);
  return CommandResult::success("");
}

}  // namespace quaivex
