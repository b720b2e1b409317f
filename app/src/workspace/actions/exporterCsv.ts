import { application, systemClock } from '../../catalogue';
import { handOffFile } from '../../platform/fileHandOff';
import { exportCsv } from '../csv/exportCsv';
import type { ActionBouton } from './types';

/** "CSV": the visible list as a CSV file. */
export const exporterCsv: ActionBouton = {
  id: 'exporter-csv',
  libelle: () => 'CSV',
  icone: 'csv',
  infobulle: 'Exporter la liste affichée en fichier CSV',
  testId: ({ module }) => `exporter-csv-${module.id}`,
  visible: ({ surface }) => surface === 'outils',
  desactive: ({ visibles }) => visibles.length === 0,
  run: ({ module, visibles, envoyer }) => {
    void exportCsv(module, visibles, (fichier) => handOffFile(fichier, application), systemClock).then(
      (message) => {
        if (message !== null) envoyer({ type: 'afficher-message', texte: message });
      },
    );
  },
};
