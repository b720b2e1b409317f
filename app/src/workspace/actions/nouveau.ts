import type { ActionBouton } from './types';

export const nouveau: ActionBouton = {
  id: 'nouveau',
  libelle: ({ module }) => `Ajouter ${module.objetCentral}`,
  symbole: '+',
  ton: 'primaire',
  testId: ({ module }) => `ajouter-${module.id}`,
  visible: ({ surface, droits }) => surface === 'recherche' && droits.peutEcrire,
  run: ({ envoyer }) => envoyer({ type: 'ouvrir-formulaire', record: null }),
};
