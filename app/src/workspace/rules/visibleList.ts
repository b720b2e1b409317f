// The records the list shows: status filter, then search, then sort. Filtering keeps relative order and
// the sort is stable, so sorting the whole list once and filtering it on each keystroke gives the same
// rows as filtering first — and keeps a keystroke cheap on large tables.

import type { ModuleDefinition } from '../../catalogue';
import { matchesSearch, searchNeedle } from './search';
import { valueText } from './valueText';

export const ALL_STATUSES = 'TOUS';

type Row = Readonly<Record<string, unknown>>;

export function statusFieldOf(module: ModuleDefinition) {
  return module.champs.find((field) => field.type === 'statut');
}

export function filterRecords<T extends Row>(
  module: ModuleDefinition,
  sorted: readonly T[],
  filtreStatut: string,
  recherche: string,
): readonly T[] {
  const status = statusFieldOf(module);
  const byStatus = status !== undefined && filtreStatut !== ALL_STATUSES;
  const needle = searchNeedle(recherche);
  if (!byStatus && needle === '') return sorted;
  return sorted.filter(
    (record) =>
      (!byStatus || valueText(record[status.cle]) === filtreStatut) && matchesSearch(record, needle),
  );
}
