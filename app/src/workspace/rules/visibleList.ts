// The records the list shows: status filter, then search, then sort. Filtering keeps relative order and
// the sort is stable, so sorting the whole list once and filtering it on each keystroke gives the same
// rows as filtering first — and keeps a keystroke cheap on large tables.

import type { ModuleDefinition } from '../../catalogue';
import { matchesSearch, searchNeedle } from './search';
import type { SearchIndex } from './searchIndex';
import { valueText } from './valueText';

export const ALL_STATUSES = 'TOUS';

type Row = Readonly<Record<string, unknown>>;

export function statusFieldOf(module: ModuleDefinition) {
  return module.champs.find((field) => field.type === 'statut');
}

/**
 * Gives back the list it gave last time when a new one holds the same records in the same order, so
 * that what follows the visible list (KPI cards, rows) is not worked out again for a keystroke that
 * changed nothing, such as the next letter of a word every shown record holds.
 */
export function keepingSameList<T>(): (list: readonly T[]) => readonly T[] {
  let last: readonly T[] | undefined;
  return (list) => {
    const previous = last;
    if (previous?.length === list.length && list.every((item, index) => item === previous[index])) {
      return previous;
    }
    last = list;
    return list;
  };
}

export function filterRecords<T extends Row>(
  module: ModuleDefinition,
  sorted: readonly T[],
  filtreStatut: string,
  recherche: string,
  index?: SearchIndex<T>,
): readonly T[] {
  const status = statusFieldOf(module);
  const byStatus = status !== undefined && filtreStatut !== ALL_STATUSES;
  const needle = searchNeedle(recherche);
  if (!byStatus && needle === '') return sorted;
  const hasStatus = (record: T) => !byStatus || valueText(record[status.cle]) === filtreStatut;
  if (needle === '') return sorted.filter(hasStatus);
  if (index) return index.filter(sorted, needle, hasStatus);
  return sorted.filter((record) => hasStatus(record) && matchesSearch(record, needle));
}
