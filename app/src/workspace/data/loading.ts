// Reading a module's records and the reference lists of its `reference` fields, from the local store or,
// on a secondary device, from the owner's snapshot. A table that cannot be read gives an empty list:
// the screen stays usable.

import { compareBaseOrder, defaultOrderKind, readListHead, readRecordsOfMode, readTable } from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import type { ModuleDefinition } from '../../catalogue';
import { mergeRuns } from '../rules/mergeSort';
import { sortKindOf, sortRecords, sortRecordsInSlices } from '../rules/sort';
import type { ListesReference, TablesExternes } from '../types';
import { forgetKeptRecords, keepRecords, readingPosition, refreshedKeptRecords } from './keptRecords';

export interface WorkspaceData {
  /** Base order: most recently modified first. */
  readonly records: readonly StoredRecord[];
  /** The same records under the module's default sort. */
  readonly ordreDefaut?: readonly StoredRecord[];
  readonly listesReference: ListesReference;
}

/** The first rows of the list under the default sort, known before the rest of the table is read. */
export interface ListHead {
  readonly lignes: readonly StoredRecord[];
  readonly total: number;
  readonly exemples: number;
}

/**
 * How many rows the first screen needs: a tall window's worth (the table starts under its header, KPI
 * cards and search bar). Each is one more record to read before the first paint.
 */
export const HEAD_ROWS = 30;

/** The tables the module's `reference` fields list. */
export function referencedTables(module: ModuleDefinition): string[] {
  const tables = module.champs.flatMap((field) =>
    field.type === 'reference' && field.reference ? [field.reference] : [],
  );
  return [...new Set(tables)];
}

const modified = (record: StoredRecord) => (typeof record.modifie_le === 'string' ? record.modifie_le : '');

function compareModified(a: StoredRecord, b: StoredRecord): number {
  const left = modified(a);
  const right = modified(b);
  return left < right ? 1 : left > right ? -1 : 0;
}

/** Most recently modified first; the user's sort keeps this order among equal records. */
export function baseOrder(records: readonly StoredRecord[]): StoredRecord[] {
  return [...records].sort(compareModified);
}

const isTraining = (record: StoredRecord) => record.est_formation === true;

async function readMode(store: LocalStore, table: string, modeFormation: boolean): Promise<StoredRecord[]> {
  try {
    return (await readTable(store, table)).filter((record) => isTraining(record) === modeFormation);
  } catch {
    return [];
  }
}

/** Whether the store's default-order side data ranks records as the list's default sort does. */
export function storeOrdersLikeList(module: ModuleDefinition): boolean {
  const colonne = module.triDefaut?.colonne;
  return colonne !== undefined && defaultOrderKind(module) === sortKindOf(module, colonne);
}

/** Runs of equal default-sort keys, each sorted by the list's own rule, give the list's default order. */
function defaultOrderOf(module: ModuleDefinition, runs: readonly StoredRecord[][]): StoredRecord[] {
  const tri = module.triDefaut!;
  return runs.flatMap((run) => sortRecords(module, run, tri.colonne, tri.sens));
}

interface YieldingScheduler {
  readonly yield?: () => Promise<void>;
}

/**
 * Lets the page paint and answer between two long pieces of work. Where the browser can give way and
 * come back at once it does: chained timers are held back a few milliseconds each after the first few.
 */
function nextTask(): Promise<void> {
  const scheduler = (globalThis as { scheduler?: YieldingScheduler }).scheduler;
  if (scheduler?.yield) return scheduler.yield();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/** Records read, and sorted, per task: a large table never blocks the page for long. */
const RECORDS_PER_TASK = 10_000;

/**
 * The records of the mode in base order: each chunk the store hands over is put in base order while the
 * next one is read, then the chunks are merged. The chunks come in no particular order, so equal
 * instants are ordered by identifier, as a stable sort of the table read in its own order leaves them.
 */
async function readInBaseOrder(
  store: LocalStore,
  table: string,
  modeFormation: boolean,
  perTask: number,
): Promise<StoredRecord[]> {
  let runs: StoredRecord[][] = [];
  await readRecordsOfMode(
    store,
    table,
    modeFormation,
    {
      add: (chunk) => runs.push(chunk.sort(compareBaseOrder)),
      restart: () => {
        runs = [];
      },
    },
    perTask,
  );
  return mergeRuns(runs, compareBaseOrder, nextTask);
}

async function readHead(
  store: LocalStore,
  module: ModuleDefinition,
  modeFormation: boolean,
  onHead: (head: ListHead) => void,
): Promise<void> {
  if (!storeOrdersLikeList(module)) return;
  try {
    const head = await readListHead(store, module, modeFormation, HEAD_ROWS);
    if (head)
      onHead({ lignes: defaultOrderOf(module, head.runs), total: head.total, exemples: head.exemples });
  } catch {
    // The whole list follows; only the early paint is lost.
  }
}

async function readModuleRecords(
  store: LocalStore,
  module: ModuleDefinition,
  modeFormation: boolean,
  onHead: ((head: ListHead) => void) | undefined,
  perTask: number,
): Promise<Pick<WorkspaceData, 'records' | 'ordreDefaut'>> {
  try {
    const position = readingPosition(store);
    let records = await refreshedKeptRecords(store, module.table, modeFormation);
    if (!records) {
      if (onHead) await readHead(store, module, modeFormation, onHead);
      records = await readInBaseOrder(store, module.table, modeFormation, perTask);
    }
    keepRecords(store, module.table, modeFormation, position, records);
    const tri = module.triDefaut;
    if (!tri) return { records };
    const ordreDefaut = await sortRecordsInSlices(module, records, tri.colonne, tri.sens, perTask, nextTask);
    return { records, ordreDefaut };
  } catch {
    forgetKeptRecords();
    return { records: [] };
  }
}

/**
 * The module's records of the current mode, in base order and under the default sort, and the
 * reference lists. `onHead` hears the first rows of the default sort before the rest is read;
 * `perTask` records at most are read or sorted in one task.
 */
export async function loadLocal(
  store: LocalStore,
  module: ModuleDefinition,
  modeFormation: boolean,
  onHead?: (head: ListHead) => void,
  perTask = RECORDS_PER_TASK,
): Promise<WorkspaceData> {
  const tables = referencedTables(module);
  const [own, ...lists] = await Promise.all([
    readModuleRecords(store, module, modeFormation, onHead, perTask),
    ...tables.map((table) => readMode(store, table, modeFormation)),
  ]);
  return {
    ...own,
    listesReference: Object.fromEntries(tables.map((table, index) => [table, lists[index] ?? []])),
  };
}

const NO_ROWS: readonly StoredRecord[] = [];
/** Per copy of a table (a snapshot's tables are replaced, never changed in place): its shareable rows. */
const sharedRows = new WeakMap<readonly StoredRecord[], readonly StoredRecord[]>();
const sharedInBaseOrder = new WeakMap<readonly StoredRecord[], readonly StoredRecord[]>();

function cachedBy(
  cache: WeakMap<readonly StoredRecord[], readonly StoredRecord[]>,
  table: readonly StoredRecord[],
  work: () => readonly StoredRecord[],
): readonly StoredRecord[] {
  let rows = cache.get(table);
  if (!rows) {
    rows = work();
    cache.set(table, rows);
  }
  return rows;
}

/**
 * Training rows never travel to other devices; any that slipped into a snapshot are left out. A table
 * the last change did not touch keeps its rows, the same arrays as before: the list, its sort and its
 * search index are not worked out again for a change elsewhere.
 */
export function loadExternal(tables: TablesExternes, module: ModuleDefinition): WorkspaceData {
  const rows = (table: readonly StoredRecord[]) =>
    cachedBy(sharedRows, table, () => table.filter((record) => !record.est_formation));
  const own = tables[module.table] ?? NO_ROWS;
  const references = referencedTables(module);
  return {
    records: cachedBy(sharedInBaseOrder, own, () => baseOrder(rows(own))),
    listesReference: Object.fromEntries(references.map((table) => [table, rows(tables[table] ?? NO_ROWS)])),
  };
}
