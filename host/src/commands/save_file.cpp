#include "commands/save_file.h"

#include <system_error>

#include "core/base64.h"
#include "core/name_cleaning.h"
#include "core/utf8_path.h"
#include "platform/atomic_file.h"

namespace quaivex {

CommandResult save_file(const std::filesystem::path& documents_base, const SaveFileRequest& request,
                        const ExternalOpener& open_externally) {
  const std::string folder_name = clean_name(request.dossier_app, "KORVEL");
  const std::string file_name = clean_name(request.nom_fichier, "document-korvel.pdf");

  auto bytes = decode_base64_tolerant(request.contenu_base64);
  if (!bytes.ok()) return CommandResult::failure(bytes.error());

  const std::filesystem::path folder = documents_base / folder_name;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return CommandResult::failure("Création dossier impossible : " + error.message());

  // Through a temporary file: a full disk leaves the earlier file, or none, instead of an empty one.
  const std::filesystem::path path = folder / file_name;
  if (const auto written = write_file_atomically(path, bytes.value(), FileAccess::Shared)) {
    return CommandResult::failure("Écriture fichier impossible : " + written.message());
  }

  // Not being able to open the file afterwards does not undo a successful save.
  if (request.ouvrir_apres && open_externally) open_externally(utf8_from_path(path));
  return CommandResult::success(utf8_from_path(path));
}

}  // namespace quaivex
