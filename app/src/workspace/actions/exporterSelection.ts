import { exportDocument, selectionTitle } from '../../documents';
import { contextOf, documentRequest, showOutcome } from './documents';
import type { ActionBouton } from './types';

export const MESSAGE_SELECTION_CACHEE =
  'Aucun élément sélectionné n’est visible : effacez la recherche ou les filtres.';

/** The selection statement: the selected records the list shows, in its order. */
export const exporterSelection: ActionBouton = {
  id: 'exporter-selection',
  libelle: () => 'Exporter PDF sélection',
  icone: 'pdf',
  testId: ({ module }) => `pdf-selection-${module.id}`,
  visible: ({ surface, selection }) => surface === 'selection' && selection.length > 0,
  run: (contexte) => {
    const { etat, module, visibles, selection, envoyer } = contexte;
    const chosen = visibles.filter((record) => selection.includes(record.id));
    if (chosen.length === 0) {
      envoyer({ type: 'afficher-message', texte: MESSAGE_SELECTION_CACHEE });
      return;
    }
    const request = documentRequest(etat, selectionTitle(module), chosen, 'liste');
    showOutcome(
      contexte,
      exportDocument(contextOf(contexte), request, { ouvrirApres: false, nowMs: Date.now() }),
    );
  },
};
