import { orientationName, recommendedOrientation, setOrientation } from './orientation';
import type { DocumentKind, Orientation } from './orientation';
import './documents.css';

export interface SelecteurOrientationProps {
  /** Kind of document whose orientation is chosen; the choice is stored at once. */
  type: DocumentKind;
  /** Orientation currently in force, highlighted. */
  valeur: Orientation;
  /** Told after the choice has been stored. */
  onChange?: (orientation: Orientation) => void;
  /** Test id prefix: the group is prefix-selecteur, the buttons prefix-portrait and prefix-landscape. */
  prefixe: string;
  /** Compact form: without the recommendation. */
  compact?: boolean;
}

const CHOICES: readonly Orientation[] = ['portrait', 'landscape'];

export function SelecteurOrientation({
  type,
  valeur,
  onChange,
  prefixe,
  compact = false,
}: SelecteurOrientationProps) {
  const choose = (orientation: Orientation) => {
    setOrientation(type, orientation);
    onChange?.(orientation);
  };
  return (
    <div
      className={`korvel-orientation${compact ? ' korvel-orientation-compacte' : ''}`}
      role="radiogroup"
      aria-label="Orientation du document A4 (impression et PDF)"
      data-testid={`${prefixe}-selecteur`}
    >
      <span className="korvel-orientation-libelle">Orientation :</span>
      {CHOICES.map((orientation) => (
        <button
          key={orientation}
          type="button"
          role="radio"
          aria-checked={valeur === orientation}
          className={`korvel-orientation-choix${valeur === orientation ? ' korvel-actif' : ''}`}
          data-testid={`${prefixe}-${orientation}`}
          onClick={() => choose(orientation)}
        >
          {orientationName(orientation)}
        </button>
      ))}
      {compact ? null : (
        <span className="korvel-orientation-recommandation">
          (Recommandé : {orientationName(recommendedOrientation(type))})
        </span>
      )}
    </div>
  );
}
