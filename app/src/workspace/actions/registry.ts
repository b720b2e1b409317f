// Every action of the workspace, in the order the surfaces show them. A feature adds its file and one
// line here; its `visible` decides on which surfaces it appears.

import { alignement } from './alignement';
import { apercuFiche } from './apercuFiche';
import { apercuListe } from './apercuListe';
import { consulterPdfLigne } from './consulterPdfLigne';
import { exporterCsv } from './exporterCsv';
import { exporterSelection } from './exporterSelection';
import { ficheVierge } from './ficheVierge';
import { importerCsv } from './importerCsv';
import { imprimerFiche } from './imprimerFiche';
import { modifier } from './modifier';
import { nouveau } from './nouveau';
import { orientationFiche } from './orientationFiche';
import { orientationListe } from './orientationListe';
import { ouvrir } from './ouvrir';
import { pdfFiche } from './pdfFiche';
import { supprimerFiche } from './supprimerFiche';
import { supprimerLigne } from './supprimerLigne';
import { supprimerSelection } from './supprimerSelection';
import type { ActionEspace } from './types';
import { whatsappFiche } from './whatsappFiche';

export const ACTIONS: readonly ActionEspace[] = [
  nouveau,
  ouvrir,
  supprimerFiche,
  modifier,
  whatsappFiche,
  orientationFiche,
  apercuFiche,
  consulterPdfLigne,
  imprimerFiche,
  pdfFiche,
  supprimerLigne,
  supprimerSelection,
  exporterSelection,
  importerCsv,
  exporterCsv,
  orientationListe,
  alignement,
  apercuListe,
  ficheVierge,
];
