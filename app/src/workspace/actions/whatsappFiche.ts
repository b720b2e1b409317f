import { shareRecord } from '../whatsapp/shareRecord';
import type { ActionBouton } from './types';

/** "WhatsApp" on the record view: the record's summary sent through WhatsApp. */
export const whatsappFiche: ActionBouton = {
  id: 'whatsapp-fiche',
  libelle: () => 'WhatsApp',
  icone: 'whatsapp',
  infobulle: 'Partager le récapitulatif de la fiche sur WhatsApp',
  testId: ({ module }) => `whatsapp-fiche-${module.id}`,
  visible: ({ surface, record }) => surface === 'fiche' && record !== null,
  run: ({ module, record, structure, devise, envoyer }) => {
    if (!record) return;
    void shareRecord({ module, record, structure, devise }).then((texte) =>
      envoyer({ type: 'afficher-message', texte }),
    );
  },
};
