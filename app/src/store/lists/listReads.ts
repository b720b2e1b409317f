// Counting and ordering a module's records from the side data and counters. A table whose counters do
// not match its records in number (records written by a tool that bypassed the store) has its side data
// rebuilt: the list checks at each opening, in its whole reading; the counts and warnings answer at once
// and have the table checked behind them, once per window, the rebuilt tables announced as written from
// outside so that the screens read them again.

import { unwrap, wrap } from 'idb';
import type { IDBPIndex, IDBPObjectStore, IDBPTransaction } from 'idb';
import type { ModuleDefinition, RecordValues } from '../../catalogue';
import { inTransaction, withListData } from '../database';
import type { LocalStore } from '../database';
import type { StoredRecord } from '../types';
import { BALANCE_STORE, balanceRows, countedInvoices } from './clientBalances';
import { COUNTER_STORE, countsOf, modeCounts, totalCount } from './counters';
import type { FlagCounts } from './counters';
import {
  DEFAULT_ORDER_INDEX,
  LIST_STORE,
  LOOSE_INDEX,
  WARNING_INDEX,
  defaultOrderKind,
  flagOf,
  modeRange,
  modifiedText,
} from './listEntries';
import type { Flag, ListEntry } from './listEntries';
import { GROUP_SIZE, GROUP_STORE, LOOSE_RECORDS } from './recordGroups';
import type { RecordGroup } from './recordGroups';
import { announceOutsideWrites } from './tableChanges';
import { groupLooseRecordsIn, rebuildListEntriesIn } from './tableWrites';
import { BALANCE_DUE, FACTURES_TABLE } from './warningKeys';

type ReadTransaction = IDBPTransaction<unknown, string[], 'readonly'>;
type SideStore = IDBPObjectStore<unknown, string[], string, 'readonly'>;

const RECORD_CHUNK = 10_000;
/** Beyond this many entries of one default-sort key, the first rows wait for the whole table. */
const FIRST_ROWS_LIMIT = 2_000;

/** The table's counters, when they hold as many records as the table (a store's own count is cheap). */
async function matchingCounts(tx: ReadTransaction, table: string): Promise<FlagCounts | undefined> {
  const [records, entry] = await Promise.all([
    tx.objectStore(table).count(),
    tx.objectStore(COUNTER_STORE).get(table),
  ]);
  const counts = countsOf(entry);
  return totalCount(counts) === records ? counts : undefined;
}

/**
 * Where the keys of a table are cut to be counted a slice at a time: the usual identifiers are random
 * UUIDs in lower-case hexadecimal, so these first characters give slices of about equal size.
 */
const KEY_SLICES = [...'123456789abcdef'];

/** The slices between the cuts, the first and last open-ended: together they hold every key once. */
function keySlices(): IDBKeyRange[] {
  return KEY_SLICES.map((cut, index) => {
    const next = KEY_SLICES[index + 1];
    return next === undefined ? IDBKeyRange.lowerBound(cut) : IDBKeyRange.bound(cut, next, false, true);
  }).concat(IDBKeyRange.upperBound(KEY_SLICES[0]!, true));
}

/**
 * The table's record count, one slice of its keys after the other. A count is a pass over the keys and
 * the store answers one request at a time: counted whole, a large table would hold every other reading
 * of the window (a list being opened) for the whole pass; in slices, they are answered in between.
 */
async function countInSlices(tx: ReadTransaction, table: string): Promise<number> {
  const records = tx.objectStore(table);
  let total = 0;
  for (const slice of keySlices()) total += await records.count(slice);
  return total;
}

/** Whether the client balances count every invoice with a balance due, outside training mode. */
async function matchingBalances(tx: ReadTransaction): Promise<boolean> {
  const [due, balances] = await Promise.all([
    tx
      .objectStore(LIST_STORE)
      .index(WARNING_INDEX)
      .count(IDBKeyRange.only([FACTURES_TABLE, 0, BALANCE_DUE])),
    tx.objectStore(BALANCE_STORE).getAll(),
  ]);
  return countedInvoices(balances) === due;
}

function rebuild(store: LocalStore, table: string): Promise<void> {
  return inTransaction(store, [table], (tx) => rebuildListEntriesIn(tx, table));
}

/**
 * Checks of the side data made or under way in this window, per database and table, each resolving to
 * whether it rebuilt the table. Every write of this window keeps the side data exact, so the check is
 * made once per table and window rather than at every refresh: a tool that writes past the store while
 * the window is open is caught at the next start.
 */
const checks = new WeakMap<object, Map<string, Promise<boolean>>>();

/**
 * Resolves once the table's side data matches its records, rebuilt first if it did not, to whether it
 * was rebuilt; a rebuilt table is announced as written from outside, as its records are new to this
 * window's screens.
 */
function checkedOnce(store: LocalStore, table: string): Promise<boolean> {
  let known = checks.get(store.db);
  if (!known) {
    known = new Map();
    checks.set(store.db, known);
  }
  const done = known.get(table);
  if (done) return done;
  const tables = known;
  const check = (async () => {
    const tx = store.db.transaction([table, COUNTER_STORE, LIST_STORE, BALANCE_STORE], 'readonly');
    const [records, counters, balances] = await Promise.all([
      countInSlices(tx, table),
      tx.objectStore(COUNTER_STORE).get(table),
      table === FACTURES_TABLE ? matchingBalances(tx) : true,
    ]);
    if (totalCount(countsOf(counters)) === records && balances) return false;
    await rebuild(store, table);
    announceOutsideWrites(store, [table]);
    return true;
  })();
  // A failed check is made again by the next reader.
  check.catch(() => {
    if (tables.get(table) === check) tables.delete(table);
  });
  tables.set(table, check);
  return check;
}

/**
 * Checks each table's side data against its records, once per table and window (a failed check is made
 * again at the next call); resolves to the tables rebuilt. Readers start it after their own reads: the
 * store answers one request at a time, and a check is a pass over every key of the table, so that a
 * reading queued behind it would wait for the whole pass.
 */
export async function checkSideData(store: LocalStore, tables: readonly string[]): Promise<string[]> {
  const rebuilt = await Promise.all(tables.map((table) => checkedOnce(store, table)));
  return tables.filter((_table, index) => rebuilt[index]);
}

/** Starts the check behind a reading; its failure is left to the next reader to retry. */
function checkBehind(store: LocalStore, tables: readonly string[]): void {
  checkSideData(store, tables).catch(() => undefined);
}

/**
 * Records of each table whose `est_formation` is not on, from the tables' counters as they stand: a
 * table written past the store is counted again once the check behind this reading has rebuilt it.
 */
export async function countModuleRecords(
  store: LocalStore,
  tables: readonly string[],
): Promise<Record<string, number>> {
  const counters = store.db.transaction(COUNTER_STORE, 'readonly').store;
  const entries = await Promise.all(tables.map((table) => counters.get(table)));
  checkBehind(store, tables);
  return Object.fromEntries(
    tables.map((table, index) => [table, modeCounts(countsOf(entries[index]), 0).total]),
  );
}

/**
 * What the dashboard's warnings show of the records of one table that its warning key admits, training
 * records left out, optionally only those whose key is at most `upTo`: each record's identifier with
 * its card fields, from the side data alone.
 */
export async function readWarningRows(
  store: LocalStore,
  table: string,
  upTo?: string,
): Promise<RecordValues[]> {
  const range = upTo === undefined ? modeRange(table, 0) : IDBKeyRange.bound([table, 0], [table, 0, upTo]);
  const entries = (await store.db.getAllFromIndex(LIST_STORE, WARNING_INDEX, range)) as ListEntry[];
  checkBehind(store, [table]);
  return entries.map((entry) => ({ ...entry.carte, id: entry.id }));
}

/**
 * The rows the dashboard's clients warning is worked out from, training invoices left out: one per
 * client with its summed balance, or, where a balance is not a sum of whole numbers, the card fields of
 * every invoice with a balance due. Both give the same warning.
 */
export async function readClientRows(store: LocalStore): Promise<RecordValues[]> {
  const rows =
    balanceRows(await store.db.getAll(BALANCE_STORE)) ?? (await readWarningRows(store, FACTURES_TABLE));
  checkBehind(store, [FACTURES_TABLE]);
  return rows;
}

/** Identifier order of the store. Texts, the usual identifiers, compare by code unit there as here. */
function compareIds(left: unknown, right: unknown): number {
  if (typeof left === 'string' && typeof right === 'string') return left < right ? -1 : left > right ? 1 : 0;
  return indexedDB.cmp(left, right);
}

function compareInstantsThenIds(left: string, right: string, leftId: unknown, rightId: unknown): number {
  return left < right ? 1 : left > right ? -1 : compareIds(leftId, rightId);
}

/** Most recently modified first; equal instants in identifier order. */
export function compareBaseOrder(a: StoredRecord, b: StoredRecord): number {
  return compareInstantsThenIds(modifiedText(a), modifiedText(b), a.id, b.id);
}

/** The base order from side entries alone. */
function compareEntriesInBaseOrder(a: ListEntry, b: ListEntry): number {
  return compareInstantsThenIds(a.modifie, b.modifie, a.id, b.id);
}

export interface ListHead {
  /** Records of the mode: all, and samples among them. */
  readonly total: number;
  readonly exemples: number;
  /**
   * The first records under the module's default sort, as runs of records sharing one default-sort
   * key, runs in display order, each in base order, so that sorting each run by the default sort gives
   * exactly the start of the whole list: complete runs, but for a date key, whose runs the default
   * sort leaves in base order, where the last one may stop short.
   */
  readonly runs: readonly StoredRecord[][];
}

/** Entries cut into runs of one default-sort key, runs in display order, each run in base order. */
function entryRuns(entries: readonly ListEntry[]): ListEntry[][] {
  const runs: ListEntry[][] = [];
  let previous: ListEntry | undefined;
  for (const entry of entries) {
    if (previous === undefined || previous.tri !== entry.tri) runs.push([]);
    runs[runs.length - 1]!.push(entry);
    previous = entry;
  }
  for (const run of runs) run.sort(compareEntriesInBaseOrder);
  return runs;
}

/** The first `count` entries of the runs, in their order: the last run kept cut short. */
function firstOfRuns(runs: readonly ListEntry[][], count: number): ListEntry[][] {
  const kept: ListEntry[][] = [];
  let left = count;
  for (const run of runs) {
    if (left <= 0) break;
    kept.push(run.slice(0, left));
    left -= run.length;
  }
  return kept;
}

type RecordsRequest = IDBRequest<{ value: unknown }[]>;
type WithRecords = IDBIndex & {
  getAllRecords?: (options: {
    query: IDBKeyRange;
    count: number;
    direction: IDBCursorDirection;
  }) => RecordsRequest;
};

/**
 * The first `count` entries of the range in the given direction, in one request where the browser can
 * read backwards in bulk; else by a cursor, one entry per step.
 */
async function firstEntries(
  index: IDBPIndex<unknown, string[], string, string, 'readonly'>,
  range: IDBKeyRange,
  count: number,
  direction: IDBCursorDirection,
): Promise<ListEntry[]> {
  if (direction === 'next') return (await index.getAll(range, count)) as ListEntry[];
  const raw = unwrap(index) as WithRecords;
  if (typeof raw.getAllRecords === 'function') {
    const found = await wrap(raw.getAllRecords({ query: range, count, direction }));
    return found.map((item) => item.value as ListEntry);
  }
  const entries: ListEntry[] = [];
  let cursor = await index.openCursor(range, direction);
  while (cursor && entries.length < count) {
    entries.push(cursor.value as ListEntry);
    cursor = await cursor.continue();
  }
  return entries;
}

async function readHead(
  tx: ReadTransaction,
  module: ModuleDefinition,
  formation: Flag,
  firstRows: number,
): Promise<StoredRecord[][] | undefined> {
  const index = (tx.objectStore(LIST_STORE) as SideStore).index(DEFAULT_ORDER_INDEX);
  const table = module.table;
  const backwards = module.triDefaut?.sens !== 'asc';
  // One entry past the first rows tells whether the last of them ends its run.
  const entries = await firstEntries(
    index,
    modeRange(table, formation),
    firstRows + 1,
    backwards ? 'prev' : 'next',
  );
  const next = entries.length > firstRows ? entries.pop() : undefined;
  const last = entries[entries.length - 1];
  // Read backwards, a date run comes in the list's order but for equal instants, whose identifiers come
  // reversed: only the rest of the last row's instant is needed. Any other run the list orders its own
  // way, so the rest of the whole run is.
  const instantOnly = backwards && defaultOrderKind(module) === 'date';
  if (last && next && next.tri === last.tri && (!instantOnly || next.modifie === last.modifie)) {
    const rest = backwards
      ? IDBKeyRange.bound(
          instantOnly ? [table, formation, last.tri, last.modifie] : [table, formation, last.tri],
          [table, formation, last.tri, last.modifie, last.id],
          false,
          true,
        )
      : IDBKeyRange.bound(
          [table, formation, last.tri, last.modifie, last.id],
          [table, formation, last.tri, []],
          true,
        );
    const more = (await index.getAll(rest, FIRST_ROWS_LIMIT + 1)) as ListEntry[];
    if (more.length > FIRST_ROWS_LIMIT) return undefined;
    entries.push(...(backwards ? more.reverse() : more));
  }
  // A date key is the list's own sort key: within a run the list keeps the base order, which the entries
  // give, so only the records of the first rows are read. A text key only buckets texts the list
  // compares further: every record of each run is needed to sort it.
  const runs = entryRuns(entries);
  const needed = defaultOrderKind(module) === 'date' ? firstOfRuns(runs, firstRows) : runs;
  const records = tx.objectStore(table);
  const found = (await Promise.all(
    needed.map((run) => Promise.all(run.map((entry) => records.get(entry.id)))),
  )) as (StoredRecord | undefined)[][];
  return found.map((run) => run.filter((record) => record !== undefined));
}

/**
 * The first rows of the module's default sort with the counts of the mode, read from the side data and
 * counters alone; undefined where no key of the side data follows the default sort, or where a run of equal
 * keys is too long for the first rows to be known without the whole table. The counters are trusted here,
 * not checked against the table: the whole reading that follows checks them, repairs the side data if
 * needed and replaces these rows. Rows that plainly disagree with the counters are not handed out.
 */
export async function readListHead(
  store: LocalStore,
  module: ModuleDefinition,
  modeFormation: boolean,
  firstRows: number,
): Promise<ListHead | undefined> {
  if (defaultOrderKind(module) === 'aucun') return undefined;
  const formation = flagOf(modeFormation);
  const table = module.table;
  const tx = store.db.transaction([table, LIST_STORE, COUNTER_STORE], 'readonly');
  const [counter, runs] = await Promise.all([
    tx.objectStore(COUNTER_STORE).get(table),
    readHead(tx, module, formation, firstRows),
  ]);
  await tx.done;
  const counts = modeCounts(countsOf(counter), formation);
  const rows = runs?.reduce((sum, run) => sum + run.length, 0) ?? 0;
  return runs && rows <= counts.total ? { ...counts, runs } : undefined;
}

/** Where a whole-table read hands its records, a chunk at a time, in no particular order. */
export interface RecordSink {
  add(records: StoredRecord[]): void;
  /** Forgets every chunk handed so far: the reading starts again. */
  restart(): void;
}

/**
 * Every record of one mode, from the grouped copy in chunks of about `chunkSize` records, each turned
 * into objects in a task of its own so that a large table never blocks the page at once, the next chunk
 * asked for before `sink` works on this one so that the store reads it meanwhile. Whether the copy holds
 * as many records as the counters (a write behind the store's back) is known once all are read: if not,
 * the table's side data is rebuilt and read again, and as a last resort the table itself is read.
 */
export async function readRecordsOfMode(
  store: LocalStore,
  table: string,
  modeFormation: boolean,
  sink: RecordSink,
  chunkSize = RECORD_CHUNK,
): Promise<void> {
  const formation = flagOf(modeFormation);
  let read = await readGroupsOfMode(store, table, formation, sink, chunkSize);
  if (read === undefined) {
    sink.restart();
    await rebuild(store, table);
    read = await readGroupsOfMode(store, table, formation, sink, chunkSize);
  }
  if (read === undefined) {
    sink.restart();
    await readTableOfMode(store, table, formation, sink, chunkSize);
  } else if (read.loose >= LOOSE_RECORDS) {
    // The list is complete already; grouping them only makes the next reading faster.
    void groupLoose(store, table);
  }
}

/**
 * Groups the table's loose records. No record changes, so unlike `inTransaction` this tells no one of
 * a write: a device sharing its data would send it all again for nothing. A failure leaves them loose.
 */
async function groupLoose(store: LocalStore, table: string): Promise<void> {
  const tx = store.db.transaction(withListData([table]), 'readwrite');
  try {
    await groupLooseRecordsIn(tx, table);
    await tx.done;
  } catch {
    try {
      tx.abort();
    } catch {
      // Already aborted by the failed request.
    }
  }
}

/**
 * Reads the mode's groups and loose records; undefined when they are not as many as the counters say,
 * or the counters not as many as the table holds.
 */
async function readGroupsOfMode(
  store: LocalStore,
  table: string,
  formation: Flag,
  sink: RecordSink,
  chunkSize: number,
): Promise<{ loose: number } | undefined> {
  const tx = store.db.transaction([table, COUNTER_STORE, LIST_STORE, GROUP_STORE], 'readonly');
  // Every first request is made at once: the store answers them in turn while this side waits.
  const counted = matchingCounts(tx, table);
  counted.catch(() => undefined);
  const looseKeys = tx
    .objectStore(LIST_STORE)
    .index(LOOSE_INDEX)
    .getAllKeys(IDBKeyRange.only([table, formation, 1]));
  const groups = tx.objectStore(GROUP_STORE);
  const perRequest = Math.max(1, Math.round(chunkSize / GROUP_SIZE));
  let request = groups.getAll(modeRange(table, formation), perRequest);
  const looseIds = ((await looseKeys) as [string, IDBValidKey][]).map(([, id]) => id);
  const loose = readRecords(tx.objectStore(table), looseIds);
  loose.catch(() => undefined);
  let read = 0;
  for (;;) {
    const chunk = (await request) as RecordGroup[];
    const last = chunk[chunk.length - 1];
    const more = chunk.length === perRequest;
    if (more && last) {
      const rest = IDBKeyRange.bound([table, formation, last.lot], [table, formation, []], true);
      request = groups.getAll(rest, perRequest);
    }
    const records = chunk.flatMap((group) => group.fiches);
    read += records.length;
    sink.add(records);
    if (!more) break;
  }
  const looseRecords = await loose;
  sink.add(looseRecords);
  read += looseRecords.length;
  const counts = await counted;
  await tx.done;
  return counts && modeCounts(counts, formation).total === read ? { loose: looseRecords.length } : undefined;
}

/** The records with these identifiers, one request each, all queued before one wait. */
async function readRecords(
  records: IDBPObjectStore<unknown, string[], string, 'readonly'>,
  ids: readonly IDBValidKey[],
): Promise<StoredRecord[]> {
  const raw = unwrap(records);
  const requests = ids.map((id) => raw.get(id) as IDBRequest<StoredRecord | undefined>);
  const last = requests[requests.length - 1];
  if (!last) return [];
  await new Promise<void>((resolve, reject) => {
    last.onsuccess = () => resolve();
    last.onerror = () => reject(last.transaction?.error ?? last.error);
  });
  return requests.flatMap((request) => (request.result === undefined ? [] : [request.result]));
}

/** Every record of one mode from the table itself, in identifier order. */
async function readTableOfMode(
  store: LocalStore,
  table: string,
  formation: Flag,
  sink: RecordSink,
  chunkSize: number,
): Promise<void> {
  const records = store.db.transaction(table, 'readonly').store;
  let request = records.getAll(null, chunkSize);
  for (;;) {
    const chunk = (await request) as StoredRecord[];
    const more = chunk.length === chunkSize;
    if (more) request = records.getAll(IDBKeyRange.lowerBound(chunk[chunk.length - 1]!.id, true), chunkSize);
    sink.add(chunk.filter((record) => flagOf(record.est_formation) === formation));
    if (!more) return;
  }
}

/**
 * Brings records of one mode kept from an earlier reading up to date with the given changes: the
 * changed records are read again, those gone or now of the other mode are dropped. Undefined when the
 * table, the counters and the result disagree in number (a write made behind the store's back).
 */
export async function refreshRecordsOfMode(
  store: LocalStore,
  table: string,
  modeFormation: boolean,
  kept: readonly StoredRecord[],
  changed: ReadonlySet<IDBValidKey>,
): Promise<StoredRecord[] | undefined> {
  const formation = flagOf(modeFormation);
  const tx = store.db.transaction([table, COUNTER_STORE], 'readonly');
  const records = tx.objectStore(table);
  const [counts, ...found] = await Promise.all([
    matchingCounts(tx, table),
    ...[...changed].map((id) => records.get(id) as Promise<StoredRecord | undefined>),
  ]);
  await tx.done;
  if (!counts) return undefined;
  const count = modeCounts(counts, formation).total;
  const refreshed = kept.filter((record) => !changed.has(record.id));
  for (const record of found) {
    if (record && flagOf(record.est_formation) === formation) refreshed.push(record);
  }
  return refreshed.length === count ? refreshed : undefined;
}
