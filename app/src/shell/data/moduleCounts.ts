// Records of each module, training records left out: the figures of the dashboard and its buttons.

import type { ModuleDefinition } from '../../catalogue';
import { readTable } from '../../store';
import type { LocalStore } from '../../store';

export type ModuleCounts = Readonly<Record<string, number>>;

export function countRealRecords(records: readonly { est_formation?: unknown }[]): number {
  return records.filter((record) => record.est_formation !== true).length;
}

export async function readModuleCounts(
  store: LocalStore,
  modules: readonly ModuleDefinition[],
): Promise<ModuleCounts> {
  const counts: Record<string, number> = {};
  for (const module of modules) counts[module.id] = countRealRecords(await readTable(store, module.table));
  return counts;
}

export function totalCount(counts: ModuleCounts): number {
  return Object.values(counts).reduce((sum, count) => sum + count, 0);
}
