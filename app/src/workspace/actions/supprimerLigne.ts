import { recordLabel } from '../../catalogue';
import type { ActionBouton } from './types';

export const supprimerLigne: ActionBouton = {
  id: 'supprimer-ligne',
  libelle: () => 'Supprimer',
  ton: 'destructif',
  visible: ({ surface, record, droits }) =>
    surface === 'feuille-ligne' && record !== null && droits.peutSupprimer,
  run: ({ envoyer, record }) => {
    if (record) envoyer({ type: 'demander-suppression', ids: [record.id], texte: recordLabel(record) });
  },
};
