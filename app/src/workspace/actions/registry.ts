// Every action of the workspace, in the order the surfaces show them. A feature adds its file and one
// line here; its `visible` decides on which surfaces it appears.

import { alignement } from './alignement';
import { apercuFiche } from './apercuFiche';
import { apercuListe } from './apercuListe';
import { consulterPdfLigne } from './consulterPdfLigne';
import { exporterSelection } from './exporterSelection';
import { ficheVierge } from './ficheVierge';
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

export const ACTIONS: readonly ActionEspace[] = [
  nouveau,
  ouvrir,
  supprimerFiche,
  modifier,
  orientationFiche,
  apercuFiche,
  consulterPdfLigne,
  imprimerFiche,
  pdfFiche,
  supprimerLigne,
  supprimerSelection,
  exporterSelection,
  orientationListe,
  alignement,
  apercuListe,
  ficheVierge,
];
