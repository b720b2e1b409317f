/*
 * Maps six commands onto calls on the environment's wifi member: start with a port and a snapshot,
 * stop, report status, replace the snapshot, pull pending mutations, and revoke a token. Arguments
 * are read with boost::json accessors, which throw when a named argument is absent or of another
 * kind.
 */
#include "commands/command_table.h"

namespace quaivex {
namespace {

std::string text_argument(const boost::json::object& args, std::string_view name) {
  return std::string(args.at(name).as_string());
}

// A JSON number may be held as a signed, unsigned or floating value depending on how it was
// written, so each kind is checked before the narrowing cast.
std::uint16_t port_argument(const boost::json::object& args, std::string_view name) {
  const boost::json::value& value = args.at(name);
  if (value.is_int64()) return static_cast<std::uint16_t>(value.as_int64());
  if (value.is_uint64()) return static_cast<std::uint16_t>(value.as_uint64());
  return static_cast<std::uint16_t>(value.as_double());
}

}  // namespace

std::vector<CommandDefinition> wifi_commands() {
  return {
      {"demarrer_serveur_wifi",
       {{"port", ArgumentType::Port}, {"snapshotJson", ArgumentType::Text}},
       [](CommandEnvironment& env, const boost::json::object& args) {
         return env.wifi.start(port_argument(args, "port"), text_argument(args, "snapshotJson"));
       }},
      {"arreter_serveur_wifi",
       {},
       [](CommandEnvironment& env, const boost::json::object&) {
         // The command reports success as soon as the stop is requested, without waiting for its
         // outcome.
         env.wifi.request_stop();
         return CommandResult::success("");
       }},
      {"etat_serveur_wifi",
       {},
       [](CommandEnvironment& env, const boost::json::object&) {
         // The status object is returned as serialized JSON text.
         return CommandResult::success(boost::json::serialize(env.wifi.status()));
       }},
      {"maj_snapshot_wifi",
       {{"snapshotJson", ArgumentType::Text}},
       [](CommandEnvironment& env, const boost::json::object& args) {
         return env.wifi.push_snapshot(text_argument(args, "snapshotJson"));
       }},
      {"tirer_mutations_wifi",
       {},
       [](CommandEnvironment& env, const boost::json::object&) {
         return CommandResult::success(env.wifi.pull());
       }},
      {"revoquer_session_wifi",
       {{"token", ArgumentType::Text}},
       [](CommandEnvironment& env, const boost::json::object& args) {
         env.wifi.revoke(text_argument(args, "token"));
         return CommandResult::success("");
       }},
  };
}

}  // namespace quaivex
