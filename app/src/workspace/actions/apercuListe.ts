import { listTitle } from '../../documents';
import type { ActionBouton } from './types';

/** Preview of the list statement of every visible record. */
export const apercuListe: ActionBouton = {
  id: 'apercu-liste',
  libelle: () => 'Aperçu',
  icone: 'voir',
  testId: ({ module }) => `apercu-${module.id}`,
  visible: ({ surface }) => surface === 'outils',
  desactive: ({ visibles }) => visibles.length === 0,
  run: ({ envoyer, module, visibles }) =>
    envoyer({
      type: 'ouvrir-apercu',
      titre: listTitle(module),
      ids: visibles.map((record) => record.id),
      typeDocument: 'liste',
    }),
};
