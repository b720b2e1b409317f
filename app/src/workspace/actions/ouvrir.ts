import type { ActionBouton } from './types';

export const ouvrir: ActionBouton = {
  id: 'ouvrir',
  libelle: ({ surface }) => (surface === 'feuille-ligne' ? 'Ouvrir la fiche détaillée' : 'Ouvrir'),
  testId: ({ surface, module }) => (surface === 'feuille-ligne' ? `action-ouvrir-${module.id}` : undefined),
  visible: ({ surface, record }) =>
    record !== null && (surface === 'feuille-ligne' || surface === 'ligne-tableau'),
  run: ({ envoyer, record }) => {
    if (record) envoyer({ type: 'ouvrir-fiche', record });
  },
};
