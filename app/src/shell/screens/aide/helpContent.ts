// What the help screen says about a module, taken from its definition.

import type { ModuleDefinition } from '../../../catalogue';

/** The labels a new record must fill in; a module without required fields shows its first four. */
export function fieldsToFill(module: ModuleDefinition): string {
  const required = module.champs.filter((champ) => champ.obligatoire === true);
  const shown = required.length > 0 ? required : module.champs.slice(0, 4);
  return shown.map((champ) => champ.libelle).join(', ');
}

export function mainDocumentName(module: ModuleDefinition): string {
  return module.documents[0]?.nom ?? 'Document A4';
}
