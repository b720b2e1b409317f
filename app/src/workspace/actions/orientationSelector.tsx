import type { ComponentType } from 'react';
import { SelecteurOrientation } from '../../documents';
import type { ContexteAction } from './types';

/** A selector of one document kind's orientation: stored at once, then kept in the workspace state. */
export function orientationSelector(
  document: 'liste' | 'fiche',
  compact: (contexte: ContexteAction) => boolean,
): ComponentType<{ contexte: ContexteAction }> {
  return function Orientation({ contexte }) {
    return (
      <SelecteurOrientation
        type={document}
        prefixe={`orientation-${document}`}
        valeur={contexte.etat.orientations[document]}
        compact={compact(contexte)}
        onChange={(orientation) => contexte.envoyer({ type: 'orientation-choisie', document, orientation })}
      />
    );
  };
}
