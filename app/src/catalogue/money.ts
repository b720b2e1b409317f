// Amounts are stored as plain numbers and only formatted for display: whole units, groups of three
// digits separated by ordinary spaces, then the organisation's currency label.

import { readNumber } from './numbers';

export const DEFAULT_CURRENCY_LABEL = 'FCFA';

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

/** Halves round towards +∞ (2.5 → 3, −2.5 → −2), so −0.5 shows as 0, never as "-0". */
export function formatMoney(value: unknown, devise: string = DEFAULT_CURRENCY_LABEL): string {
  const rounded = Math.round(readNumber(value));
  const digits = groupThousands(BigInt(Math.abs(rounded)).toString());
  return `${rounded < 0 ? '-' : ''}${digits} ${devise}`;
}
