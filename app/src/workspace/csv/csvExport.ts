// The CSV file of a module's visible list: byte order mark, ";" between cells, CR LF between lines and
// none after the last, every field's label as heading, the stored values as text.

import { dateTextOf } from '../../catalogue';
import type { Clock, ModuleDefinition } from '../../catalogue';
import type { StoredRecord } from '../../store';
import { guardFormula } from './formulaGuard';

export const CSV_MEDIA_TYPE = 'text/csv;charset=utf-8';
const BYTE_ORDER_MARK = '\uFEFF';
const SEPARATOR = ';';
const LINE_END = '\r\n';

/** Decimal digits without exponent, as spreadsheets and the import read them (1e21 → 1000…0). */
export function plainDecimal(value: number): string {
  if (!Number.isFinite(value)) return '';
  const text = String(value);
  const match = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!match) return text;
  const [, sign, first, rest = '', exponentText] = match;
  const digits = first! + rest;
  const exponent = Number(exponentText);
  if (exponent >= 0) return sign + digits.padEnd(exponent + 1, '0');
  return `${sign}0.${'0'.repeat(-exponent - 1)}${digits}`;
}

function cellText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'number') return plainDecimal(value);
  if (typeof value === 'string') return guardFormula(value);
  if (typeof value === 'boolean') return String(value);
  return guardFormula(JSON.stringify(value) ?? '');
}

/** Between double quotes, inner quotes doubled, when the text holds ";", a double quote, CR or LF. */
export function quoteCell(text: string): string {
  return /[;"\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function buildCsvText(module: ModuleDefinition, records: readonly StoredRecord[]): string {
  const heading = module.champs.map((field) => quoteCell(field.libelle)).join(SEPARATOR);
  const lines = records.map((record) =>
    module.champs.map((field) => quoteCell(cellText(record[field.cle]))).join(SEPARATOR),
  );
  return BYTE_ORDER_MARK + [heading, ...lines].join(LINE_END);
}

/** Module id + "-" + today as JJ-MM-AAAA + ".csv". */
export function csvFileName(module: ModuleDefinition, clock: Clock): string {
  return `${module.id}-${dateTextOf(clock.now()).replace(/\//g, '-')}.csv`;
}
