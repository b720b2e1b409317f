// The blank entry sheet: an empty numbered grid of the module's first fields, printed for field work and
// typed in later ("Reporté" is ticked once a row has been entered, "Réf. app" takes the record's number).

import type { ModuleDefinition } from '../../catalogue';
import type { Orientation } from '../orientation';
import type { DocumentContext } from './context';
import { pageGeometry } from './geometry';
import type { DocumentModel } from './types';

const ROWS: Readonly<Record<Orientation, number>> = { portrait: 12, landscape: 10 };

export function blankSheetFileName(module: ModuleDefinition, orientation: Orientation): string {
  return `fiche-vierge-${module.id}-${orientation}.pdf`;
}

export function buildBlankSheet(context: DocumentContext, orientation: Orientation): DocumentModel {
  const { module } = context;
  const labels = module.champs
    .filter((field) => field.type !== 'calcule')
    .slice(0, pageGeometry(orientation).maxChampsVierge)
    .map((field) => field.libelle);
  const entetes = ['Repère', ...labels, 'Reporté', 'Réf. app'];
  const lignes = Array.from({ length: ROWS[orientation] }, (_, index) => [
    String(index + 1),
    ...labels.map(() => ''),
    '[ ]',
    '',
  ]);
  return {
    titre: `Fiche de saisie vierge — ${module.nom}`,
    dateDocument: context.dateDocument,
    structure: context.structure,
    entetes,
    lignes,
    alignements: entetes.map(() => 'left'),
    densiteTableau: 'normal',
    signable: false,
    orientation,
  };
}
