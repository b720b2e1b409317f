// The adaptive grid: each cell carries its layout so the stylesheet can size it by the room the form
// has (its zone is the size container the width rules ask).

import type { CSSProperties, ReactNode } from 'react';
import type { LaidOutField } from '../layout/fieldLayout';

interface FieldGridProps {
  readonly champs: readonly LaidOutField[];
  readonly renderChamp: (champ: LaidOutField) => ReactNode;
}

function cellClass(champ: LaidOutField): string {
  const classes = ['korvel-champ', 'korvel-form-cellule'];
  // A date always sits in a short column, whatever its definition says.
  if (champ.field.court || champ.field.type === 'date') classes.push('court');
  if (champ.entry.profil === 'compact') classes.push('korvel-form-compact');
  return classes.join(' ');
}

export function FieldGrid({ champs, renderChamp }: FieldGridProps) {
  return (
    <div className="korvel-form-zone">
      <div className="korvel-form-grille" data-agencement-adaptatif="1">
        {champs.map((champ) => (
          <div
            key={champ.field.cle}
            className={cellClass(champ)}
            data-ratio-pct={champ.entry.pourcentage}
            data-profil-largeur={champ.entry.profil}
            data-ligne-form={champ.entry.ligneIndex}
            data-mob-col={champ.colonneMobile}
            style={{ '--korvel-ratio': champ.entry.pourcentage } as CSSProperties}
          >
            {renderChamp(champ)}
          </div>
        ))}
      </div>
    </div>
  );
}
