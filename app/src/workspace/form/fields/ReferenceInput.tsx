// A reference is typed as the designated record's label, with the existing labels as suggestions and,
// for writers, a button that creates the designated record on the spot.

import type { InputHTMLAttributes } from 'react';

export interface ReferenceCreation {
  /** `objetCentral` of the module the new record would belong to. */
  readonly objetCentral: string;
  readonly ouvrir: () => void;
}

type NativeProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'list'>;

interface ReferenceInputProps extends NativeProps {
  readonly listId: string;
  readonly valeur: string;
  readonly onValeur: (valeur: string) => void;
  readonly suggestions: readonly string[];
  readonly creation: ReferenceCreation | undefined;
}

export function ReferenceInput({
  listId,
  valeur,
  onValeur,
  suggestions,
  creation,
  ...native
}: ReferenceInputProps) {
  const title = creation ? `Créer rapidement : ${creation.objetCentral}` : undefined;
  return (
    <div className="korvel-form-reference">
      <input
        {...native}
        type="text"
        list={listId}
        autoComplete="off"
        value={valeur}
        onChange={(event) => onValeur(event.target.value)}
      />
      <datalist id={listId}>
        {suggestions.map((label) => (
          <option key={label} value={label} />
        ))}
      </datalist>
      {creation && (
        <button
          type="button"
          className="korvel-btn korvel-form-creer"
          title={title}
          aria-label={title}
          onClick={creation.ouvrir}
        >
          +
        </button>
      )}
    </div>
  );
}
