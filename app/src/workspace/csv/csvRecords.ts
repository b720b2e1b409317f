// From CSV cells to record values: headings matched to fields, numbers read the French way, then the
// `auto` values of empty fields and the calculated fields.

import { computeCalculatedFields, evaluateAutoRule } from '../../catalogue';
import type { Clock, FieldDefinition, ModuleDefinition } from '../../catalogue';
import { unguardFormula } from './formulaGuard';

const NUMBER_TYPES: ReadonlySet<string> = new Set(['entier', 'decimal', 'montant']);

/** The field of each column, matched by key or label in any case; undefined for a column to ignore. */
export function matchHeadings(
  module: ModuleDefinition,
  headings: readonly string[],
): (FieldDefinition | undefined)[] {
  return headings.map((heading) => {
    const wanted = heading.toLowerCase();
    return module.champs.find(
      (field) => field.cle.toLowerCase() === wanted || field.libelle.toLowerCase() === wanted,
    );
  });
}

/**
 * "1 250,5" → 1250.5: spaces (non-breaking ones too, as French spreadsheets group digits with them)
 * are removed and the first comma is the decimal point. Text after the number, such as a currency
 * label, is ignored; a cell that does not start with a number gives 0.
 */
export function parseCsvNumber(cell: string): number {
  const value = Number.parseFloat(cell.replace(/\s/g, '').replace(',', '.'));
  return Number.isFinite(value) ? value : 0;
}

function isEmpty(value: unknown): boolean {
  return value === undefined || value === null || value === '';
}

/** The values of one imported line: never a sample, never carrying an id of its own. */
export function importedValues(
  module: ModuleDefinition,
  columns: readonly (FieldDefinition | undefined)[],
  cells: readonly string[],
  clock: Clock,
): Record<string, unknown> {
  const values: Record<string, unknown> = { est_exemple: false };
  columns.forEach((field, column) => {
    const cell = cells[column];
    if (!field || cell === undefined) return;
    const text = unguardFormula(cell);
    values[field.cle] = NUMBER_TYPES.has(field.type) ? parseCsvNumber(text) : text;
  });
  for (const field of module.champs) {
    if (field.type !== 'calcule' && field.auto && isEmpty(values[field.cle])) {
      values[field.cle] = evaluateAutoRule(field.auto, clock);
    }
  }
  return computeCalculatedFields(module, values);
}
