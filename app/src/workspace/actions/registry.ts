// Every action of the workspace, in the order the surfaces show them. A feature adds its file and one
// line here; its `visible` decides on which surfaces it appears.

import { alignement } from './alignement';
import { modifier } from './modifier';
import { nouveau } from './nouveau';
import { orientationFiche } from './orientationFiche';
import { orientationListe } from './orientationListe';
import { ouvrir } from './ouvrir';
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
  supprimerLigne,
  supprimerSelection,
  orientationListe,
  alignement,
];
