// A number box: free typing while focused, spaced digits otherwise, a number (or nothing) stored.

import { useState } from 'react';
import type { InputHTMLAttributes } from 'react';
import { displayNumber, parseTypedNumber } from '../values/numberText';
import type { NumberFieldType } from '../values/numberText';

type NativeProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>;

interface NumberInputProps extends NativeProps {
  readonly typeNombre: NumberFieldType;
  readonly valeur: unknown;
  readonly onValeur: (valeur: number | '') => void;
}

export function NumberInput({ typeNombre, valeur, onValeur, onFocus, onBlur, ...native }: NumberInputProps) {
  const [tape, setTape] = useState<string | null>(null);
  return (
    <input
      {...native}
      type="text"
      inputMode={typeNombre === 'decimal' ? 'decimal' : 'numeric'}
      autoComplete="off"
      value={tape ?? displayNumber(valeur, typeNombre)}
      onFocus={(event) => {
        setTape(displayNumber(valeur, typeNombre));
        onFocus?.(event);
      }}
      onChange={(event) => {
        setTape(event.target.value);
        onValeur(parseTypedNumber(event.target.value, typeNombre));
      }}
      onBlur={(event) => {
        setTape(null);
        onBlur?.(event);
      }}
    />
  );
}
