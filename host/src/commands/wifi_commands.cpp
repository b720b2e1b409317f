#include "commands/command_table.h"

namespace quaivex {

std::vector<CommandDefinition> wifi_commands() {
  return {
      {"arreter_serveur_wifi",
       {},
       [](CommandEnvironment& env, const boost::json::object&) {
         env.wifi.request_stop();
         return CommandResult::success("");
       }},
      {"etat_serveur_wifi",
       {},
       [](CommandEnvironment& env, const boost::json::object&) {
         return CommandResult::success(boost::json::serialize(env.wifi.status()));
       }},
  };
}

}  // namespace quaivex
