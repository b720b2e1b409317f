import { printRequestedDocument } from '../../documents';
import { contextOf, recordSheetRequest, showOutcome } from './documents';
import type { ActionBouton } from './types';

/** Prints the record sheet: from the record view, and from a phone row's action sheet. */
export const imprimerFiche: ActionBouton = {
  id: 'imprimer-fiche',
  libelle: ({ surface }) => (surface === 'feuille-ligne' ? 'Imprimer A4' : 'Imprimer'),
  icone: 'imprimer',
  testId: ({ surface, module }) =>
    surface === 'fiche' ? `imprimer-${module.id}` : `imprimer-ligne-${module.id}`,
  visible: ({ surface, record }) => (surface === 'fiche' || surface === 'feuille-ligne') && record !== null,
  run: (contexte) => {
    const request = recordSheetRequest(contexte);
    if (request) showOutcome(contexte, printRequestedDocument(contextOf(contexte), request));
  },
};
