import { exportBlankSheetMessage } from '../../documents';
import { blankSheetOrientation, contextOf, showOutcome } from './documents';
import type { ActionBouton } from './types';

/** The blank entry sheet, exported at once. */
export const ficheVierge: ActionBouton = {
  id: 'fiche-vierge',
  libelle: () => 'Fiche vierge',
  icone: 'fiche-vierge',
  testId: ({ module }) => `fiche-vierge-${module.id}`,
  visible: ({ surface }) => surface === 'outils',
  run: (contexte) =>
    showOutcome(contexte, exportBlankSheetMessage(contextOf(contexte), blankSheetOrientation(contexte.etat))),
};
