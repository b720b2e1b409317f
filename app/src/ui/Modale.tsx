// The frame every modal dialog shares: a backdrop over the window and the labelled dialog panel on
// it, centred, or along the bottom edge as a sheet.

import type { MouseEvent, ReactNode } from 'react';

export interface ModaleProps {
  /** The dialog's accessible name. */
  readonly libelle: string;
  readonly testId?: string;
  readonly forme?: 'modale' | 'feuille';
  /** Classes added to the panel's own. */
  readonly className?: string;
  /** Called on a press on the backdrop; without it, the backdrop does nothing. */
  readonly onVoile?: () => void;
  readonly children: ReactNode;
}

// A press inside the panel must not reach the backdrop, which may close the dialog.
const keepInside = (event: MouseEvent) => event.stopPropagation();

export function Modale({ libelle, testId, forme = 'modale', className, onVoile, children }: ModaleProps) {
  const panneau = forme === 'feuille' ? 'korvel-feuille-actions' : 'korvel-modale';
  return (
    <div
      className={forme === 'feuille' ? 'korvel-voile korvel-voile-feuille' : 'korvel-voile'}
      onClick={onVoile}
    >
      <div
        className={className ? `${panneau} ${className}` : panneau}
        role="dialog"
        aria-modal="true"
        aria-label={libelle}
        data-testid={testId}
        onClick={keepInside}
      >
        {children}
      </div>
    </div>
  );
}
