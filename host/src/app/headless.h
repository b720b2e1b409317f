#pragma once

#include <cstdint>

#include "assets/embedded_store.h"
#include "commands/command_table.h"

namespace quaivex {

// Serves the owner's application on 127.0.0.1:port until the user asks it to stop (Ctrl+C). Returns
// the exit code.
int run_headless(const EmbeddedStore& store, CommandTable& commands, std::uint16_t port);

}  // namespace quaivex
