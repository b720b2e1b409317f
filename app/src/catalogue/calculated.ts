// Builders of the `calcule` formulas. Every formula of the catalogue clamps at 0: a negative margin or
// balance is never stored.

import { readNumber } from './numbers';
import type { CalculatedFormula } from './types';

/** max(0, a − b) */
export function positiveDifference(cleA: string, cleB: string): CalculatedFormula {
  return (valeurs) => Math.max(0, readNumber(valeurs[cleA]) - readNumber(valeurs[cleB]));
}

/** max(0, a × b) */
export function positiveProduct(cleA: string, cleB: string): CalculatedFormula {
  return (valeurs) => Math.max(0, readNumber(valeurs[cleA]) * readNumber(valeurs[cleB]));
}

/** max(0, max(0, quantity × price) − paid) */
export function positiveBalance(cleQuantite: string, clePrix: string, cleVerse: string): CalculatedFormula {
  const total = positiveProduct(cleQuantite, clePrix);
  return (valeurs) => Math.max(0, total(valeurs) - readNumber(valeurs[cleVerse]));
}
