#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "wifi/wifi_runtime.h"

namespace quaivex {

// Starts a program for a file or link and does not wait for it; returns an empty text when started,
// otherwise the system's description of the failure.
using ExternalOpener = std::function<std::string(const std::string& target)>;

// What the commands may touch, handed over by main so that commands never see the window toolkit.
struct CommandEnvironment {
  wifi::WifiRuntime& wifi;
  std::filesystem::path documents_base;
  ExternalOpener open_externally;
};

enum class ArgumentType { Text, Boolean, Port };

struct ArgumentSpec {
  std::string_view name;
  ArgumentType type;
};

using CommandResult = Result<std::string>;
using CommandHandler = std::function<CommandResult(CommandEnvironment&, const boost::json::object& args)>;

struct CommandDefinition {
  std::string_view name;
  std::vector<ArgumentSpec> arguments;
  CommandHandler run;
};

std::vector<CommandDefinition> file_commands();
std::vector<CommandDefinition> wifi_commands();

// The fixed set of application commands. Arguments are checked against each command's declaration
// before it runs; no failure escapes as an exception.
class CommandTable {
 public:
  explicit CommandTable(CommandEnvironment environment);

  CommandResult invoke(std::string_view name, const boost::json::value& args) noexcept;
  // A bridge message: {"commande": name, "args": {...}} as JSON text.
  CommandResult invoke_message(std::string_view message) noexcept;

 private:
  CommandEnvironment environment_;
  std::map<std::string, CommandDefinition, std::less<>> commands_;
};

}  // namespace quaivex
