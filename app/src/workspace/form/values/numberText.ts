// Number inputs keep numbers in the record and spaced digits on screen. Parsing runs on every
// keystroke, so it has to accept half-typed text ("-", "12,") without fighting the user.

import type { FieldType } from '../../../catalogue';

export type NumberFieldType = Extract<FieldType, 'entier' | 'decimal' | 'montant'>;

const SPACES = /[\s\u00a0\u202f]/g;
const PLAIN_DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;
const NOT_A_NUMBER_YET = ['', '-', '.', '-.'];
const MAX_DECIMALS = 4;

export function isNumberType(type: FieldType): type is NumberFieldType {
  return type === 'entier' || type === 'decimal' || type === 'montant';
}

function normalise(text: string): string {
  return text.replace(SPACES, '').replace(',', '.');
}

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

function wholeDigits(value: number): string {
  return BigInt(Math.trunc(value)).toString();
}

/**
 * The value a typed text stands for. Only `decimal` keeps a decimal point: in a whole-number field a
 * typed comma or point is dropped, so 12,5 becomes 125 rather than a silently rounded 12.
 */
export function parseTypedNumber(text: string, type: NumberFieldType): number | '' {
  const allowed = type === 'decimal' ? /[^\d.-]/g : /[^\d-]/g;
  const kept = normalise(text).replace(allowed, '');
  if (NOT_A_NUMBER_YET.includes(kept)) return '';
  const value = Number(kept);
  return Number.isFinite(value) ? value : '';
}

function formatDecimal(value: number): string {
  const [integerPart = '0', fraction = ''] = Math.abs(value).toFixed(MAX_DECIMALS).split('.');
  const decimals = fraction.replace(/0+$/, '');
  const sign = value < 0 && (integerPart !== '0' || decimals !== '') ? '-' : '';
  const grouped = groupThousands(BigInt(integerPart).toString());
  return decimals === '' ? `${sign}${grouped}` : `${sign}${grouped},${decimals}`;
}

/** Text shown by a number input that does not have the focus. */
export function displayNumber(value: unknown, type: NumberFieldType): string {
  if (value === undefined || value === null || value === '') return '';
  const original = String(value);
  const normalised = normalise(original);
  const readable = typeof value === 'number' || PLAIN_DECIMAL.test(normalised);
  const number = typeof value === 'number' ? value : Number(normalised);
  if (!readable || !Number.isFinite(number)) return original;
  if (type === 'decimal') return formatDecimal(number);
  return `${number < 0 ? '-' : ''}${groupThousands(wholeDigits(Math.abs(number)))}`;
}
