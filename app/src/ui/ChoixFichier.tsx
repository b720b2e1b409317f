// A button that opens the platform's file picker and hands over the one file chosen. The picker is
// reset after each choice, so choosing the same file again is a new choice; choosing nothing does
// nothing.

import { useRef } from 'react';
import type { ChangeEvent, ReactNode } from 'react';

export interface ChoixFichierProps {
  /** The picker's filter, e.g. "application/json,.json". */
  readonly accept: string;
  /** Test id of the button; the hidden input carries the same id prefixed with "input-". */
  readonly testId: string;
  /** Test id of the hidden input when it is not the button's prefixed with "input-". */
  readonly inputTestId?: string;
  readonly className?: string;
  readonly disabled?: boolean;
  readonly onFichier: (fichier: File) => void;
  readonly children: ReactNode;
}

export function ChoixFichier({
  accept,
  testId,
  inputTestId,
  className,
  disabled,
  onFichier,
  children,
}: ChoixFichierProps) {
  const input = useRef<HTMLInputElement>(null);
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const fichier = event.currentTarget.files?.[0];
    event.currentTarget.value = '';
    if (fichier) onFichier(fichier);
  };
  return (
    <>
      <button
        type="button"
        className={className ?? 'korvel-btn'}
        data-testid={testId}
        disabled={disabled}
        onClick={() => input.current?.click()}
      >
        {children}
      </button>
      <input
        ref={input}
        type="file"
        accept={accept}
        hidden
        tabIndex={-1}
        aria-hidden="true"
        data-testid={inputTestId ?? `input-${testId}`}
        onChange={onChange}
      />
    </>
  );
}
