import type { ActionBouton } from './types';

/** The phone row's sheet: preview of the row's record sheet. */
export const consulterPdfLigne: ActionBouton = {
  id: 'consulter-pdf-ligne',
  libelle: () => 'Consulter / PDF A4 interne',
  testId: ({ module }) => `action-pdf-ligne-${module.id}`,
  visible: ({ surface, record }) => surface === 'feuille-ligne' && record !== null,
  run: ({ envoyer, module, record }) => {
    if (record) {
      envoyer({ type: 'ouvrir-apercu', titre: module.objetCentral, ids: [record.id], typeDocument: 'fiche' });
    }
  },
};
