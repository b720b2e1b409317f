// Counting and ordering a module's records from the side data. A table whose side entries do not match
// its records in number (records written by a tool that bypassed the store) has them rebuilt first.

import type { IDBPObjectStore, IDBPTransaction } from 'idb';
import type { ModuleDefinition } from '../../catalogue';
import { inTransaction } from '../database';
import type { LocalStore } from '../database';
import type { StoredRecord } from '../types';
import {
  BASE_ORDER_INDEX,
  COUNT_INDEX,
  DEFAULT_ORDER_INDEX,
  LIST_STORE,
  defaultOrderKind,
  flagOf,
  modeRange,
  modifiedText,
  tableRange,
} from './listEntries';
import type { Flag, ListEntry } from './listEntries';
import { rebuildListEntriesIn } from './tableWrites';

type ReadTransaction = IDBPTransaction<unknown, string[], 'readonly'>;
type SideStore = IDBPObjectStore<unknown, string[], string, 'readonly'>;

const RECORD_CHUNK = 2_000;
const ENTRY_CHUNK = 10_000;
/** Beyond this many entries of one default-sort key, the first rows wait for the whole table. */
const FIRST_ROWS_LIMIT = 2_000;

async function matchesRecords(tx: ReadTransaction, table: string): Promise<boolean> {
  const [records, entries] = await Promise.all([
    tx.objectStore(table).count(),
    tx.objectStore(LIST_STORE).count(tableRange(table)),
  ]);
  return records === entries;
}

function rebuild(store: LocalStore, table: string): Promise<void> {
  return inTransaction(store, [table], (tx) => rebuildListEntriesIn(tx, table));
}

/** Records of each table whose `est_formation` is not on, counted from the side data. */
export async function countModuleRecords(
  store: LocalStore,
  tables: readonly string[],
): Promise<Record<string, number>> {
  const tx = store.db.transaction([...tables, LIST_STORE], 'readonly');
  const counting = tx.objectStore(LIST_STORE).index(COUNT_INDEX);
  const results = await Promise.all(
    tables.map(async (table) => ({
      table,
      fits: await matchesRecords(tx, table),
      count: await counting.count(modeRange(table, 0)),
    })),
  );
  const counts: Record<string, number> = {};
  for (const { table, fits, count } of results) {
    if (fits) counts[table] = count;
    else {
      await rebuild(store, table);
      counts[table] = await store.db.countFromIndex(LIST_STORE, COUNT_INDEX, modeRange(table, 0));
    }
  }
  return counts;
}

/** Identifier order of the store, which is also the order of a whole-table read. */
function compareIds(a: StoredRecord, b: StoredRecord): number {
  return indexedDB.cmp(a.id, b.id);
}

/** Most recently modified first; equal instants in identifier order. */
export function compareBaseOrder(a: StoredRecord, b: StoredRecord): number {
  const left = modifiedText(a);
  const right = modifiedText(b);
  return left < right ? 1 : left > right ? -1 : compareIds(a, b);
}

export interface ListHead {
  /** Records of the mode: all, and samples among them. */
  readonly total: number;
  readonly exemples: number;
  /**
   * The first records under the module's default sort, as runs of records sharing one default-sort
   * key, runs in display order, each in base order; complete runs, so that sorting each run by the
   * default sort gives exactly the start of the whole list.
   */
  readonly runs: readonly StoredRecord[][];
}

export interface OrderedList {
  /** Every record of the mode, in base order. */
  readonly records: readonly StoredRecord[];
  /** Every record of the mode as runs of the default-sort key, like `ListHead.runs`. */
  readonly runs: readonly StoredRecord[][];
}

export interface OrderedReadOptions {
  /** How many rows the first screen needs at least; with `onHead`, told before the rest is read. */
  readonly firstRows: number;
  readonly onHead?: (head: ListHead) => void;
}

function groupRuns(entries: readonly ListEntry[], byId: (id: IDBValidKey) => StoredRecord | undefined) {
  const runs: StoredRecord[][] = [];
  let previous: ListEntry | undefined;
  for (const entry of entries) {
    const record = byId(entry.id);
    if (!record) continue;
    if (previous === undefined || previous.tri !== entry.tri) runs.push([]);
    runs[runs.length - 1]!.push(record);
    previous = entry;
  }
  for (const run of runs) run.sort(compareBaseOrder);
  return runs;
}

async function readHead(
  tx: ReadTransaction,
  module: ModuleDefinition,
  formation: Flag,
  firstRows: number,
): Promise<StoredRecord[][] | undefined> {
  const side = tx.objectStore(LIST_STORE) as SideStore;
  const direction = module.triDefaut?.sens === 'asc' ? 'next' : 'prev';
  const entries: ListEntry[] = [];
  let cursor = await side
    .index(DEFAULT_ORDER_INDEX)
    .openCursor(modeRange(module.table, formation), direction);
  while (cursor) {
    const entry = cursor.value as ListEntry;
    if (entries.length >= firstRows && entry.tri !== entries[entries.length - 1]!.tri) break;
    if (entries.length >= FIRST_ROWS_LIMIT) return undefined;
    entries.push(entry);
    cursor = await cursor.continue();
  }
  const table = tx.objectStore(module.table);
  const records = (await Promise.all(entries.map((entry) => table.get(entry.id)))) as (
    StoredRecord | undefined
  )[];
  const byId = new Map(records.flatMap((record) => (record ? [[record.id, record] as const] : [])));
  return groupRuns(entries, (id) => byId.get(id as string));
}

async function readRecordsOfMode(tx: ReadTransaction, table: string, formation: Flag) {
  const store = tx.objectStore(table);
  const byId = new Map<IDBValidKey, StoredRecord>();
  let range: IDBKeyRange | null = null;
  for (;;) {
    const chunk = (await store.getAll(range, RECORD_CHUNK)) as StoredRecord[];
    for (const record of chunk) if (flagOf(record.est_formation) === formation) byId.set(record.id, record);
    if (chunk.length < RECORD_CHUNK) return byId;
    range = IDBKeyRange.lowerBound(chunk[chunk.length - 1]!.id, true);
  }
}

async function readDefaultRuns(
  tx: ReadTransaction,
  module: ModuleDefinition,
  formation: Flag,
  byId: ReadonlyMap<IDBValidKey, StoredRecord>,
): Promise<StoredRecord[][]> {
  const index = (tx.objectStore(LIST_STORE) as SideStore).index(DEFAULT_ORDER_INDEX);
  const upper = [module.table, formation, []];
  const entries: ListEntry[] = [];
  let range = modeRange(module.table, formation);
  for (;;) {
    const chunk = (await index.getAll(range, ENTRY_CHUNK)) as ListEntry[];
    entries.push(...chunk);
    if (chunk.length < ENTRY_CHUNK) break;
    const last = chunk[chunk.length - 1]!;
    range = IDBKeyRange.bound([module.table, formation, last.tri, last.modifie, last.id], upper, true);
  }
  const runs = groupRuns(entries, (id) => byId.get(id));
  return module.triDefaut?.sens === 'asc' ? runs : runs.reverse();
}

async function readBaseOrder(
  tx: ReadTransaction,
  table: string,
  formation: Flag,
  byId: ReadonlyMap<IDBValidKey, StoredRecord>,
): Promise<StoredRecord[]> {
  const index = (tx.objectStore(LIST_STORE) as SideStore).index(BASE_ORDER_INDEX);
  const upper = [table, formation, []];
  const ascending: StoredRecord[] = [];
  let range = modeRange(table, formation);
  for (;;) {
    const keys = (await index.getAllKeys(range, ENTRY_CHUNK)) as [string, IDBValidKey][];
    for (const [, id] of keys) {
      const record = byId.get(id);
      if (record) ascending.push(record);
    }
    if (keys.length < ENTRY_CHUNK) break;
    const lastId = keys[keys.length - 1]![1];
    const last = byId.get(lastId);
    range = IDBKeyRange.bound([table, formation, last ? modifiedText(last) : '', lastId], upper, true);
  }
  // Read backwards, equal instants come in descending identifier order: turn each such run around.
  const records = ascending.reverse();
  for (let start = 0; start < records.length;) {
    let end = start + 1;
    const instant = modifiedText(records[start]!);
    while (end < records.length && modifiedText(records[end]!) === instant) end += 1;
    for (let left = start, right = end - 1; left < right; left += 1, right -= 1) {
      [records[left], records[right]] = [records[right]!, records[left]!];
    }
    start = end;
  }
  return records;
}

/**
 * Reads the module's records of one mode in one read-only transaction, so that the head, the records
 * and their orders all describe the same moment. The reads are chunked: each chunk is a task of its
 * own, and the head is handed over before the rest is read.
 */
export async function readOrderedList(
  store: LocalStore,
  module: ModuleDefinition,
  modeFormation: boolean,
  options: OrderedReadOptions,
  repaired = false,
): Promise<OrderedList> {
  const formation = flagOf(modeFormation);
  const table = module.table;
  const tx = store.db.transaction([table, LIST_STORE], 'readonly');
  if (!(await matchesRecords(tx, table))) {
    if (repaired) throw new Error(`Données de liste incohérentes : ${table}`);
    await tx.done;
    await rebuild(store, table);
    return readOrderedList(store, module, modeFormation, options, true);
  }
  if (options.onHead) {
    const counting = tx.objectStore(LIST_STORE).index(COUNT_INDEX);
    const [total, exemples, runs] = await Promise.all([
      counting.count(modeRange(table, formation)),
      counting.count(IDBKeyRange.only([table, formation, 1])),
      defaultOrderKind(module) === 'aucun' ? undefined : readHead(tx, module, formation, options.firstRows),
    ]);
    if (runs) options.onHead({ total, exemples, runs });
  }
  const byId = await readRecordsOfMode(tx, table, formation);
  const runs = await readDefaultRuns(tx, module, formation, byId);
  const records = await readBaseOrder(tx, table, formation, byId);
  await tx.done;
  return { records, runs };
}
