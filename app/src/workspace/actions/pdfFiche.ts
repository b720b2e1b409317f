import { exportDocument } from '../../documents';
import { contextOf, recordSheetRequest, showOutcome } from './documents';
import type { ActionBouton } from './types';

/**
 * The record view's PDF button: on a phone, where a saved file is hard to reach, it opens the preview
 * ("PDF interne"); elsewhere it exports the record sheet at once.
 */
export const pdfFiche: ActionBouton = {
  id: 'pdf-fiche',
  libelle: ({ telephone }) => (telephone ? 'PDF interne' : 'Exporter PDF'),
  icone: 'pdf',
  testId: ({ module }) => `pdf-${module.id}`,
  visible: ({ surface, record }) => surface === 'fiche' && record !== null,
  run: (contexte) => {
    const { telephone, envoyer, module, record } = contexte;
    const request = recordSheetRequest(contexte);
    if (!record || !request) return;
    if (telephone) {
      envoyer({ type: 'ouvrir-apercu', titre: module.objetCentral, ids: [record.id], typeDocument: 'fiche' });
      return;
    }
    showOutcome(
      contexte,
      exportDocument(contextOf(contexte), request, { ouvrirApres: false, nowMs: Date.now() }),
    );
  },
};
