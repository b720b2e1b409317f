import { selectionDeletionText } from '../rules/messages';
import type { ActionBouton } from './types';

export const supprimerSelection: ActionBouton = {
  id: 'supprimer-selection',
  libelle: ({ selection }) => `Supprimer (${selection.length})`,
  ton: 'destructif',
  visible: ({ surface, selection, droits }) =>
    surface === 'selection' && selection.length > 0 && droits.peutSupprimer,
  run: ({ envoyer, selection }) =>
    envoyer({ type: 'demander-suppression', ids: selection, texte: selectionDeletionText(selection.length) }),
};
