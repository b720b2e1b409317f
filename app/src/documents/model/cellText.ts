// Texts of stored values on paper: amounts in the money format with the currency label, everything else
// as its plain text.

import { formatMoney, isAmountField } from '../../catalogue';
import type { FieldDefinition, ModuleDefinition, RecordValues } from '../../catalogue';

export const EMPTY_VALUE_MARK = '—';

export function plainText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint')
    return String(value);
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return '';
  }
}

export function findField(module: ModuleDefinition, cle: string): FieldDefinition | undefined {
  return module.champs.find((field) => field.cle === cle);
}

/** A missing amount prints as 0, as lists show it. */
export function cellText(field: FieldDefinition | undefined, value: unknown, devise: string): string {
  return field && isAmountField(field) ? formatMoney(value, devise) : plainText(value);
}

/** The value of the module's first list column, else the first eight characters of the record's id. */
export function recordReference(module: ModuleDefinition, record: RecordValues): string {
  const firstColumn = module.colonnes[0];
  const value = firstColumn === undefined ? '' : plainText(record[firstColumn]).trim();
  return value !== '' ? value : plainText(record.id).slice(0, 8);
}
