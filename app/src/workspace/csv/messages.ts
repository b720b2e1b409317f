// Messages of the CSV export and import.

export const MESSAGE_IMPORT_REFUSE = 'Rôle Lecteur : import CSV refusé.';
export const MESSAGE_IMPORT_VIDE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_IMPORT_ILLISIBLE =
  "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";

export function exportMessage(count: number, handOff: { ok: boolean; message: string }): string {
  return handOff.ok ? `${count} ligne(s) CSV exportée(s). ${handOff.message}` : handOff.message;
}

export function importMessage(count: number): string {
  return `${count} ligne(s) importée(s) depuis le fichier CSV.`;
}

export function importProgressMessage(done: number, total: number): string {
  return `Import CSV en cours : ${done} / ${total} ligne(s)…`;
}
