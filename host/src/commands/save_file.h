#pragma once

#include <filesystem>
#include <string>

#include "commands/command_table.h"

namespace quaivex {

struct SaveFileRequest {
  std::string dossier_app;
  std::string nom_fichier;
  std::string contenu_base64;
  bool ouvrir_apres = false;
};

// Writes a generated file under <documents base>/<clean folder>/<clean name>; returns its full path.
CommandResult save_file(const std::filesystem::path& documents_base, const SaveFileRequest& request,
                        const ExternalOpener& open_externally);

}  // namespace quaivex
