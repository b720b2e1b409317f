import type { ActionBouton } from './types';

export const modifier: ActionBouton = {
  id: 'modifier',
  libelle: ({ surface }) => (surface === 'feuille-ligne' ? "Modifier l'enregistrement" : 'Modifier'),
  icone: 'modifier',
  ton: 'primaire',
  testId: ({ surface, module }) =>
    `${surface === 'fiche' ? 'modifier-fiche' : 'modifier-ligne'}-${module.id}`,
  visible: ({ surface, record, droits }) =>
    record !== null && droits.peutEcrire && ['fiche', 'feuille-ligne', 'ligne-tableau'].includes(surface),
  run: ({ envoyer, record }) => envoyer({ type: 'ouvrir-formulaire', record }),
};
