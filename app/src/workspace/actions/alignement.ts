import { countAdjustments } from '../../documents';
import type { ActionBouton } from './types';

export const alignement: ActionBouton = {
  id: 'alignement',
  libelle: ({ etat }) => {
    const adjustments = countAdjustments(etat.layout);
    return adjustments > 0 ? `Alignement (${adjustments})` : 'Alignement';
  },
  infobulle: "Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau",
  testId: ({ module }) => `alignement-cellules-${module.id}`,
  actif: ({ etat }) => etat.alignement.actif,
  visible: ({ surface }) => surface === 'outils',
  run: ({ envoyer, visibles, module }) =>
    envoyer({
      type: 'basculer-alignement',
      premiereLigne: visibles[0]?.id,
      premiereColonne: module.colonnes[0],
    }),
};
