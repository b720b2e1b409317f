import type { ApplicationDefinition } from './types';

export const application: ApplicationDefinition = {
  nom: 'Quaivex',
  finalite:
    "Pilotez hors ligne votre cabinet de transit et dédouanement : dossiers d'importation (conteneurs, véhicules d'occasion, colis), barèmes HAD, factures et débours douane, répertoire importateurs/armateurs et caisse quittances.",
  identifiantPaquet: 'com.korvel.quaivex',
  version: '1.0.1',
  codeCourt: 'QVX',
};
