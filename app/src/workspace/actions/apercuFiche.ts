import type { ActionBouton } from './types';

/** Preview of the viewed record's sheet. */
export const apercuFiche: ActionBouton = {
  id: 'apercu-fiche',
  libelle: () => 'Aperçu',
  icone: 'voir',
  testId: ({ module }) => `apercu-fiche-${module.id}`,
  visible: ({ surface, record }) => surface === 'fiche' && record !== null,
  run: ({ envoyer, module, record }) => {
    if (record) {
      envoyer({ type: 'ouvrir-apercu', titre: module.objetCentral, ids: [record.id], typeDocument: 'fiche' });
    }
  },
};
