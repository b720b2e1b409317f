/*
 * Dispatches named commands. invoke_message parses the JSON message and hands its name and args to
 * invoke, which looks the command up, checks that each declared argument is present and of the
 * right type, then runs the handler with the shared environment. Every failure, including
 * exceptions thrown by handlers, comes back as a failed result with a French message.
 */
#include "commands/command_table.h"

#include <exception>

namespace quaivex {
namespace {

std::string_view describe(ArgumentType type) {
  switch (type) {
    case ArgumentType::Text:
      return "un texte";
    case ArgumentType::Boolean:
      return "un booléen";
    case ArgumentType::Port:
      return "un nombre entier de 0 à 65535";
  }
  return "";
}

bool matches(ArgumentType type, const boost::json::value& value) {
  switch (type) {
    case ArgumentType::Text:
      return value.is_string();
    case ArgumentType::Boolean:
      return value.is_bool();
    case ArgumentType::Port:
      // A port is a whole number from 0 to 65535, whichever JSON number kind holds it: 8080.0
      // passes as a whole double, while 8080.5 and -1 fail.
      if (value.is_int64()) return value.as_int64() >= 0 && value.as_int64() <= 65535;
      if (value.is_uint64()) return value.as_uint64() <= 65535;
      if (value.is_double()) {
        const double d = value.as_double();
        return d >= 0 && d <= 65535 && d == static_cast<double>(static_cast<int>(d));
      }
      return false;
  }
  return false;
}

}  // namespace

CommandTable::CommandTable(CommandEnvironment environment) : environment_(std::move(environment)) {
  // File commands are added before Wi-Fi commands, and emplace keeps the first of any repeated
  // name.
  for (auto group : {file_commands(), wifi_commands()}) {
    for (auto& command : group) commands_.emplace(std::string(command.name), std::move(command));
  }
}

CommandResult CommandTable::invoke(std::string_view name, const boost::json::value& args) noexcept {
  try {
    const auto it = commands_.find(name);
    if (it == commands_.end()) return CommandResult::failure("Commande inconnue : " + std::string(name));
    const CommandDefinition& command = it->second;
    static const boost::json::object kNoArguments;
    // Arguments must be an object. Null is accepted only by a command that declares no arguments,
    // and it is then read as the empty object.
    if (!args.is_object() && !(args.is_null() && command.arguments.empty())) {
      return CommandResult::failure("Arguments invalides pour " + std::string(name) +
                                    " : objet JSON attendu");
    }
    const boost::json::object& object = args.is_object() ? args.as_object() : kNoArguments;
    // Arguments are checked in declaration order and the first problem is reported; keys the
    // command does not declare are ignored.
    for (const ArgumentSpec& spec : command.arguments) {
      const auto* value = object.if_contains(spec.name);
      if (value == nullptr) {
        return CommandResult::failure("Argument manquant pour " + std::string(name) + " : " +
                                      std::string(spec.name));
      }
      if (!matches(spec.type, *value)) {
        return CommandResult::failure("Argument invalide pour " + std::string(name) + " : " +
                                      std::string(spec.name) + " doit être " +
                                      std::string(describe(spec.type)));
      }
    }
    return command.run(environment_, object);
  } catch (const std::exception& error) {
    return CommandResult::failure("Erreur interne de la commande " + std::string(name) + " : " +
                                  error.what());
  } catch (...) {
    return CommandResult::failure("Erreur interne de la commande " + std::string(name));
  }
}

CommandResult CommandTable::invoke_message(std::string_view message) noexcept {
  try {
    boost::system::error_code error;
    const boost::json::value parsed = boost::json::parse(message, error);
    if (error || !parsed.is_object())
      return CommandResult::failure("Message de commande invalide : JSON objet attendu");
    const auto* name = parsed.as_object().if_contains("commande");
    if (name == nullptr || !name->is_string()) {
      return CommandResult::failure("Message de commande invalide : nom de commande manquant");
    }
    const auto* args = parsed.as_object().if_contains("args");
    // A message without "args" gets an empty object, while an explicit "args": null reaches invoke
    // as null.
    return invoke(name->as_string(), args != nullptr ? *args : boost::json::value(boost::json::object()));
  } catch (const std::exception& error) {
    return CommandResult::failure(std::string("Message de commande invalide : ") + error.what());
  }
}

}  // namespace quaivex
