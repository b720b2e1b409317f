import { orientationSelector } from './orientationSelector';
import type { ActionControle } from './types';

/** Orientation of record sheets, on the record view; compact in the phone layout. */
export const orientationFiche: ActionControle = {
  id: 'orientation-fiche',
  visible: ({ surface, record }) => surface === 'fiche' && record !== null,
  Controle: orientationSelector('fiche', ({ telephone }) => telephone),
};
