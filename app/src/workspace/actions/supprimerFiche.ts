import { recordViewDeletionText } from '../rules/messages';
import type { ActionBouton } from './types';

export const supprimerFiche: ActionBouton = {
  id: 'supprimer-fiche',
  libelle: () => 'Supprimer',
  icone: 'supprimer',
  ton: 'destructif',
  testId: ({ module }) => `supprimer-fiche-${module.id}`,
  visible: ({ surface, record, droits }) => surface === 'fiche' && record !== null && droits.peutSupprimer,
  run: ({ envoyer, record, module }) => {
    if (record) {
      envoyer({
        type: 'demander-suppression',
        ids: [record.id],
        texte: recordViewDeletionText(module.objetCentral),
      });
    }
  },
};
