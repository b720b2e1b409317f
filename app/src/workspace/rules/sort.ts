// Ordering of the list under the user's sort. Array sorting is stable, so records the sort ranks equal
// keep the base order (most recently modified first).

import { dateSortText, frenchCollator, isAmountField, valueText } from '../../catalogue';
import type { ModuleDefinition, SortDirection } from '../../catalogue';
import { mergeRuns } from './mergeSort';
import type { Pause } from './mergeSort';

type SortKind = 'nombre' | 'date' | 'texte';
type Row = Readonly<Record<string, unknown>>;

// Calculated fields hold the numbers their formulas give, amounts or not (a margin, a count): ordering
// them as text would put 45000 after 215000.
const NUMBER_TYPES = new Set(['entier', 'decimal', 'calcule']);

export function sortKindOf(module: ModuleDefinition, cle: string): SortKind {
  const field = module.champs.find((candidate) => candidate.cle === cle);
  if (!field) return 'texte';
  if (isAmountField(field) || NUMBER_TYPES.has(field.type)) return 'nombre';
  return field.type === 'date' ? 'date' : 'texte';
}

/** Missing or blank counts as 0; anything that does not read as a number gives NaN. */
function numericValue(value: unknown): number {
  if (value === undefined || value === null) return 0;
  if (typeof value === 'number') return value;
  if (typeof value !== 'string') return Number.NaN;
  const text = value.trim();
  return text === '' ? 0 : Number(text);
}

function compareNumbers(a: number, b: number): number {
  if (Number.isNaN(a) || Number.isNaN(b)) return 0;
  return a < b ? -1 : a > b ? 1 : 0;
}

function compareTexts(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

type Key = number | string;

interface Keyed<T> {
  readonly record: T;
  readonly key: Key;
}

interface Order {
  readonly keyOf: (record: Row) => Key;
  readonly compare: (a: Key, b: Key) => number;
}

function orderOf(module: ModuleDefinition, colonne: string, sens: SortDirection): Order {
  const kind = sortKindOf(module, colonne);
  const sign = sens === 'desc' ? -1 : 1;
  if (kind === 'nombre') {
    return {
      keyOf: (record) => numericValue(record[colonne]),
      compare: (a, b) => sign * compareNumbers(a as number, b as number),
    };
  }
  const keyOf = kind === 'date' ? dateSortText : valueText;
  const compare = kind === 'date' ? compareTexts : frenchCollator.compare;
  return {
    keyOf: (record) => keyOf(record[colonne]),
    compare: (a, b) => sign * compare(a as string, b as string),
  };
}

/**
 * Sort keys are computed once per record rather than once per comparison: this is what keeps a sort
 * of ten thousand records well under a frame budget.
 */
export function sortRecords<T extends Row>(
  module: ModuleDefinition,
  records: readonly T[],
  colonne: string | null,
  sens: SortDirection,
): readonly T[] {
  if (colonne === null) return records;
  const { keyOf, compare } = orderOf(module, colonne, sens);
  const keyed = records.map((record) => ({ record, key: keyOf(record) }));
  keyed.sort((a, b) => compare(a.key, b.key));
  return keyed.map(({ record }) => record);
}

/**
 * The same order as `sortRecords`, worked out `slice` records per task. A value that is not a number
 * ranks equal to every other, which no merge can reproduce: a list holding one is sorted at once.
 */
export async function sortRecordsInSlices<T extends Row>(
  module: ModuleDefinition,
  records: readonly T[],
  colonne: string,
  sens: SortDirection,
  slice: number,
  pause: Pause,
): Promise<readonly T[]> {
  const { keyOf, compare } = orderOf(module, colonne, sens);
  const compareKeyed = (a: Keyed<T>, b: Keyed<T>) => compare(a.key, b.key);
  const runs: Keyed<T>[][] = [];
  for (let from = 0; from < records.length; from += slice) {
    if (from > 0) await pause();
    const run = records.slice(from, from + slice).map((record) => ({ record, key: keyOf(record) }));
    if (run.some(({ key }) => Number.isNaN(key))) return sortRecords(module, records, colonne, sens);
    runs.push(run.sort(compareKeyed));
  }
  const sorted = await mergeRuns(runs, compareKeyed, pause);
  return sorted.map(({ record }) => record);
}

export interface SortState {
  readonly colonne: string | null;
  readonly sens: SortDirection;
}

/** The current column flips its direction; another column starts ascending. */
export function toggleSort(current: SortState, colonne: string): SortState {
  if (current.colonne === colonne) return { colonne, sens: current.sens === 'asc' ? 'desc' : 'asc' };
  return { colonne, sens: 'asc' };
}
