#pragma once

#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace quaivex {

// Only WhatsApp's click-to-chat links and the maker's site may leave the application.
bool is_allowed_link(std::string_view url);

CommandResult open_link(const std::string& url, const ExternalOpener& open_externally);

}  // namespace quaivex
