// Reading a module's records and the reference lists of its `reference` fields, from the local store or,
// on a secondary device, from the owner's snapshot. A table that cannot be read gives an empty list:
// the screen stays usable.

import type { ModuleDefinition } from '../../catalogue';
import { readTable } from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import type { ListesReference, TablesExternes } from '../types';

export interface WorkspaceData {
  readonly records: readonly StoredRecord[];
  readonly listesReference: ListesReference;
}

function referencedTables(module: ModuleDefinition): string[] {
  const tables = module.champs.flatMap((field) =>
    field.type === 'reference' && field.reference ? [field.reference] : [],
  );
  return [...new Set(tables)];
}

/** Most recently modified first; the user's sort keeps this order among equal records. */
export function baseOrder(records: readonly StoredRecord[]): StoredRecord[] {
  const modified = (record: StoredRecord) => (typeof record.modifie_le === 'string' ? record.modifie_le : '');
  return [...records].sort((a, b) => {
    const left = modified(a);
    const right = modified(b);
    return left < right ? 1 : left > right ? -1 : 0;
  });
}

const isTraining = (record: StoredRecord) => record.est_formation === true;

async function readMode(store: LocalStore, table: string, modeFormation: boolean): Promise<StoredRecord[]> {
  try {
    return (await readTable(store, table)).filter((record) => isTraining(record) === modeFormation);
  } catch {
    return [];
  }
}

export async function loadLocal(
  store: LocalStore,
  module: ModuleDefinition,
  modeFormation: boolean,
): Promise<WorkspaceData> {
  const tables = referencedTables(module);
  const [records, ...lists] = await Promise.all([
    readMode(store, module.table, modeFormation),
    ...tables.map((table) => readMode(store, table, modeFormation)),
  ]);
  return {
    records: baseOrder(records ?? []),
    listesReference: Object.fromEntries(tables.map((table, index) => [table, lists[index] ?? []])),
  };
}

/** Training rows never travel to other devices; any that slipped into a snapshot are left out. */
export function loadExternal(tables: TablesExternes, module: ModuleDefinition): WorkspaceData {
  const rows = (table: string) => (tables[table] ?? []).filter((record) => !record.est_formation);
  const references = referencedTables(module);
  return {
    records: baseOrder(rows(module.table)),
    listesReference: Object.fromEntries(references.map((table) => [table, rows(table)])),
  };
}
