/*
 * Builds the table entries for two commands. Each entry names its arguments and their expected
 * types, and has a handler that turns the JSON arguments into a call on the save or link-opening
 * code. The environment supplies the documents folder and the external opener.
 */
#include "commands/command_table.h"
#include "commands/open_link.h"
#include "commands/save_file.h"

namespace quaivex {

std::vector<CommandDefinition> file_commands() {
  return {
      {"enregistrer_fichier_local",
       {{"dossierApp", ArgumentType::Text},
        {"nomFichier", ArgumentType::Text},
        {"contenuBase64", ArgumentType::Text},
        {"ouvrirApres", ArgumentType::Boolean}},
       [](CommandEnvironment& env, const boost::json::object& args) {
         const SaveFileRequest request{
             std::string(args.at("dossierApp").as_string()), std::string(args.at("nomFichier").as_string()),
             std::string(args.at("contenuBase64").as_string()), args.at("ouvrirApres").as_bool()};
         // The target folder's base comes from the environment, never from the command's
         // arguments.
         return save_file(env.documents_base, request, env.open_externally);
       }},
      {"ouvrir_url_externe",
       {{"url", ArgumentType::Text}},
       [](CommandEnvironment& env, const boost::json::object& args) {
         return open_link(std::string(args.at("url").as_string()), env.open_externally);
       }},
  };
}

}  // namespace quaivex
