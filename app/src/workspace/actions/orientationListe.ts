import { orientationSelector } from './orientationSelector';
import type { ActionControle } from './types';

/** Orientation of list statements, among the tools. */
export const orientationListe: ActionControle = {
  id: 'orientation-liste',
  visible: ({ surface }) => surface === 'outils',
  Controle: orientationSelector('liste', () => true),
};
