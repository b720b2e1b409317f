// The only writes of module tables: each changes the records, their side entries, the table's counters
// and the grouped copy in the caller's transaction, which must cover the table, `ordre_listes`,
// `compteurs_listes`, `soldes_clients` and `lots_fiches` (`inTransaction` adds them to every transaction
// over a module table), so that they can never disagree. Each also notes which records it changes, for
// the readers that keep a table's records between visits.
//
// Requests are queued without a promise or listener each (those cost more than the writes themselves
// on large tables) and one wait is made on the last: requests complete in order and a failed one aborts
// the transaction, so the last succeeding means all did.

import { unwrap } from 'idb';
import type { WriteTransaction } from '../database';
import type { StoredRecord } from '../types';
import { BALANCE_STORE, BalanceChanges, changedBalance } from './clientBalances';
import type { ClientBalance } from './clientBalances';
import { COUNTER_STORE, countsOf, emptyCounts } from './counters';
import type { CounterEntry, FlagCounts } from './counters';
import { LIST_STORE, LOOSE_INDEX, listEntryOf, modeRange, moduleOfTable, tableRange } from './listEntries';
import type { Flag, ListEntry } from './listEntries';
import {
  GROUP_STORE,
  LOOSE_RECORDS,
  editedRecords,
  groupsOf,
  placeAppended,
  planDeletes,
  planPuts,
} from './recordGroups';
import type { GroupPlan, GroupSpot, LastGroup, RecordGroup } from './recordGroups';
import { noteTableChange } from './tableChanges';
import { FACTURES_TABLE } from './warningKeys';

interface Tally {
  /** The read of the counters as stored when the transaction first touched the table. */
  readonly stored?: IDBRequest;
  /** The counters after this transaction's writes so far, once one has changed them. */
  counts?: FlagCounts;
}

// Several writes of one transaction may be queued before any completes: each changes the counts kept
// here, so that none overwrites another's change with counts read before it.
const tallies = new WeakMap<IDBTransaction, Map<string, Tally>>();

/** Queues the first read of the table's counters in the transaction; call before the writes that change them. */
function tallyOf(tx: IDBTransaction, table: string): Tally {
  let tables = tallies.get(tx);
  if (!tables) {
    tables = new Map();
    tallies.set(tx, tables);
  }
  let tally = tables.get(table);
  if (!tally) {
    tally = { stored: tx.objectStore(COUNTER_STORE).get(table) };
    tables.set(table, tally);
  }
  return tally;
}

/**
 * Changes the table's counters and queues their write. Only once every request queued after `tallyOf`
 * has completed, so that the stored counters have been read.
 */
function changeCounts(
  tx: IDBTransaction,
  table: string,
  tally: Tally,
  change: (counts: FlagCounts) => FlagCounts,
): IDBRequest {
  const counts = change(tally.counts ?? countsOf(tally.stored?.result));
  tally.counts = counts;
  const entry: CounterEntry = { table, nombres: counts };
  return tx.objectStore(COUNTER_STORE).put(entry);
}

function failureOf(request: IDBRequest): unknown {
  // An earlier failure aborted the transaction and this request only reports the abort.
  return request.transaction?.error ?? request.error;
}

/**
 * Resolves once the request has succeeded, while its transaction is still active, so that what follows
 * the wait may queue more requests; rejects with the error that aborted the transaction.
 */
function settled(tx: WriteTransaction, request: IDBRequest): Promise<void> {
  // A failed request rejects the transaction's own promise at once, long before its owner awaits it.
  tx.done.catch(() => undefined);
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve();
    request.onerror = () => reject(failureOf(request));
  });
}

// Called only inside a write turn: the transaction's writes run one after the other, so the balances
// read here already hold every earlier write's change.
async function applyBalances(tx: WriteTransaction, changes: BalanceChanges): Promise<void> {
  const changed = changes.changed();
  if (changed.length === 0) return;
  const balances = unwrap(tx).objectStore(BALANCE_STORE);
  const stored = changed.map(([nom]) => balances.get(nom));
  await settled(tx, stored[stored.length - 1]!);
  let last: IDBRequest | undefined;
  changed.forEach(([nom, change], index) => {
    const balance = changedBalance(nom, stored[index]!.result as ClientBalance | undefined, change);
    last = balance ? balances.put(balance) : balances.delete(nom);
  });
  await settled(tx, last!);
}

/** Replaces every client balance; inside a write turn, like `applyBalances`. */
async function replaceBalances(tx: WriteTransaction, balances: readonly ClientBalance[]): Promise<void> {
  const store = unwrap(tx).objectStore(BALANCE_STORE);
  let last: IDBRequest = store.clear();
  for (const balance of balances) last = store.put(balance);
  await settled(tx, last);
}

function addTo(counts: FlagCounts, entry: Pick<ListEntry, 'formation' | 'exemple'>, step: 1 | -1): void {
  // Old entries come from disk: anything but 1 is off, as when they were written.
  counts[entry.formation === 1 ? 1 : 0][entry.exemple === 1 ? 1 : 0] += step;
}

const writeTurns = new WeakMap<IDBTransaction, Promise<unknown>>();

/**
 * Runs the writes of one transaction one after the other: each reads the side entries and groups it
 * changes before writing them, and two interleaved would each write a group without the other's change.
 */
function writeTurn<T>(tx: WriteTransaction, work: () => Promise<T>): Promise<T> {
  const raw = unwrap(tx);
  const next = (writeTurns.get(raw) ?? Promise.resolve()).then(work, work);
  writeTurns.set(
    raw,
    next.catch(() => undefined),
  );
  tx.done.catch(() => undefined);
  return next;
}

/** Writes of up to this many records read their side entries one by one without counting the table. */
const FEW_RECORDS = 64;
/** Beyond this share of the table, one read of all its side entries costs less than one read per record. */
const WHOLE_SIDE_SHARE = 8;

/**
 * The side entries of these records as the transaction sees them now, by identifier: what a write
 * replaces. One request per record, queued at once, or one read of the table's side entries for a write
 * of a large share of the table.
 */
async function readPreviousEntries(
  tx: WriteTransaction,
  table: string,
  ids: readonly IDBValidKey[],
): Promise<Map<IDBValidKey, ListEntry>> {
  const found = new Map<IDBValidKey, ListEntry>();
  if (ids.length === 0) return found;
  const side = unwrap(tx).objectStore(LIST_STORE);
  const many = ids.length > FEW_RECORDS;
  if (many && ids.length * WHOLE_SIDE_SHARE > (await tx.objectStore(table).count())) {
    const all = side.getAll(tableRange(table));
    await settled(tx, all);
    const wanted = new Set(ids);
    for (const entry of all.result as ListEntry[]) if (wanted.has(entry.id)) found.set(entry.id, entry);
    return found;
  }
  const requests = ids.map((id) => side.get([table, id]));
  await settled(tx, requests[requests.length - 1]!);
  for (const request of requests) {
    const entry = request.result as ListEntry | undefined;
    if (entry) found.set(entry.id, entry);
  }
  return found;
}

function spotsOf(entries: ReadonlyMap<IDBValidKey, ListEntry>): Map<IDBValidKey, GroupSpot> {
  const spots = new Map<IDBValidKey, GroupSpot>();
  for (const [id, entry] of entries) {
    if (entry.lot !== undefined) spots.set(id, { formation: entry.formation, lot: entry.lot });
  }
  return spots;
}

async function lastGroup(
  tx: WriteTransaction,
  table: string,
  formation: Flag,
): Promise<RecordGroup | undefined> {
  const cursor = await tx.objectStore(GROUP_STORE).openCursor(modeRange(table, formation), 'prev');
  return cursor?.value as RecordGroup | undefined;
}

/**
 * Reads the groups the plan changes (one request each, queued at once) and writes them back changed;
 * a group left empty is removed. `known` are groups already read in this transaction.
 */
async function writeGroups(
  tx: WriteTransaction,
  table: string,
  plan: GroupPlan,
  known: readonly (RecordGroup | undefined)[],
): Promise<void> {
  const groups = unwrap(tx).objectStore(GROUP_STORE);
  const edits = [...plan.edits.values()];
  const held = (formation: Flag, lot: number) =>
    known.find((group) => group?.formation === formation && group.lot === lot);
  const reads = edits.map((edit) =>
    held(edit.formation, edit.lot) ? undefined : groups.get([table, edit.formation, edit.lot]),
  );
  const lastRead = reads.filter((read) => read !== undefined).pop();
  if (lastRead) await settled(tx, lastRead);
  edits.forEach((edit, index) => {
    const stored = held(edit.formation, edit.lot) ?? (reads[index]?.result as RecordGroup | undefined);
    const fiches = editedRecords(stored?.fiches ?? [], edit);
    if (fiches.length === 0) groups.delete([table, edit.formation, edit.lot]);
    else groups.put({ table, formation: edit.formation, lot: edit.lot, fiches } satisfies RecordGroup);
  });
}

/** Changes the counters and balances from what the entries were to what they are now. */
async function countChanges(
  tx: WriteTransaction,
  table: string,
  tally: Tally,
  changes: readonly [ListEntry | undefined, ListEntry | undefined][],
): Promise<void> {
  const balances = new BalanceChanges();
  const written = changeCounts(unwrap(tx), table, tally, (counts) => {
    for (const [old, entry] of changes) {
      if (old) addTo(counts, old, -1);
      if (entry) addTo(counts, entry, 1);
      balances.add(old, -1);
      balances.add(entry, 1);
    }
    return counts;
  });
  await Promise.all([settled(tx, written), applyBalances(tx, balances)]);
}

/**
 * Writes the groups, side entries, counters and balances of records already queued in the table.
 * Records that enter the copy (new ones, or of the other flag than before) go to the end of their
 * flag's groups when there are enough of them or `grouping` says so; else they stay loose. A record
 * given twice counts once, as the last one given.
 */
async function placeRecords(
  tx: WriteTransaction,
  table: string,
  tally: Tally,
  records: readonly StoredRecord[],
  grouping: boolean,
): Promise<void> {
  const module = moduleOfTable(table);
  const latest = new Map<IDBValidKey, StoredRecord>();
  for (const record of records) latest.set(record.id, record);
  const previous = await readPreviousEntries(tx, table, [...latest.keys()]);
  const plan = planPuts(latest.values(), spotsOf(previous));
  const entering = plan.appended[0].length + plan.appended[1].length;
  let lasts: (RecordGroup | undefined)[] = [];
  if (entering > 0 && (grouping || entering >= LOOSE_RECORDS)) {
    lasts = await Promise.all(
      ([0, 1] as const).map((formation) =>
        plan.appended[formation].length > 0 ? lastGroup(tx, table, formation) : undefined,
      ),
    );
    for (const formation of [0, 1] as const) {
      const last = lasts[formation];
      const room: LastGroup | undefined = last && { lot: last.lot, size: last.fiches.length };
      placeAppended(plan, formation, room);
    }
  }
  await writeGroups(tx, table, plan, lasts);
  const side = unwrap(tx).objectStore(LIST_STORE);
  const changes: [ListEntry | undefined, ListEntry][] = [];
  for (const record of latest.values()) {
    const entry = listEntryOf(module, record, plan.spots.get(record.id)?.lot ?? 'libre');
    side.put(entry);
    changes.push([previous.get(record.id), entry]);
  }
  await countChanges(tx, table, tally, changes);
}

/**
 * Writes records with their side entries, counters and groups. The records are queued at once, so that
 * a record the store refuses outright (no `id`, not an object) throws before anything else is written,
 * the requests already queued left to the caller's abort; the rest follows the transaction's earlier
 * writes.
 */
export function putRecordsIn(
  tx: WriteTransaction,
  table: string,
  records: readonly StoredRecord[],
): Promise<void> {
  moduleOfTable(table);
  const raw = unwrap(tx);
  noteTableChange(
    tx,
    table,
    records.map((record) => record.id),
  );
  if (records.length === 0) return Promise.resolve();
  const tally = tallyOf(raw, table);
  const target = raw.objectStore(table);
  for (const record of records) target.put(record);
  return writeTurn(tx, () => placeRecords(tx, table, tally, records, false));
}

export function putRecordIn(tx: WriteTransaction, table: string, record: StoredRecord): Promise<void> {
  return putRecordsIn(tx, table, [record]);
}

/** Puts every loose record of the table into groups. */
export function groupLooseRecordsIn(tx: WriteTransaction, table: string): Promise<void> {
  const tally = tallyOf(unwrap(tx), table);
  return writeTurn(tx, async () => {
    const keys = (await tx
      .objectStore(LIST_STORE)
      .index(LOOSE_INDEX)
      .getAllKeys(IDBKeyRange.bound([table], [table, []]))) as [string, IDBValidKey][];
    const records = unwrap(tx).objectStore(table);
    const requests = keys.map(([, id]) => records.get(id));
    const last = requests[requests.length - 1];
    if (!last) return;
    await settled(tx, last);
    const found = requests.flatMap((request) =>
      request.result === undefined ? [] : [request.result as StoredRecord],
    );
    await placeRecords(tx, table, tally, found, true);
  });
}

/** Deletes records with their side entries and their places in the groups; absent ones change nothing. */
export function deleteRecordsIn(
  tx: WriteTransaction,
  table: string,
  ids: readonly IDBValidKey[],
): Promise<void> {
  const raw = unwrap(tx);
  noteTableChange(tx, table, ids);
  if (ids.length === 0) return Promise.resolve();
  const tally = tallyOf(raw, table);
  const target = raw.objectStore(table);
  for (const id of ids) target.delete(id);
  return writeTurn(tx, async () => {
    // Reading the side entries waits for the record deletes queued before it.
    const previous = await readPreviousEntries(tx, table, [...new Set(ids)]);
    if (previous.size === 0) return;
    await writeGroups(tx, table, planDeletes(previous.keys(), spotsOf(previous)), []);
    const side = raw.objectStore(LIST_STORE);
    for (const id of previous.keys()) side.delete([table, id]);
    await countChanges(
      tx,
      table,
      tally,
      [...previous.values()].map((old) => [old, undefined]),
    );
  });
}

export function deleteRecordIn(tx: WriteTransaction, table: string, id: IDBValidKey): Promise<void> {
  return deleteRecordsIn(tx, table, [id]);
}

export function clearTableIn(tx: WriteTransaction, table: string): Promise<void> {
  const raw = unwrap(tx);
  noteTableChange(tx, table, 'all');
  const tally = tallyOf(raw, table);
  // Queued at once, so that it comes before records the caller puts next.
  raw.objectStore(table).clear();
  return writeTurn(tx, async () => {
    raw.objectStore(GROUP_STORE).delete(tableRange(table));
    await settled(tx, raw.objectStore(LIST_STORE).delete(tableRange(table)));
    await Promise.all([
      settled(tx, changeCounts(raw, table, tally, emptyCounts)),
      table === FACTURES_TABLE ? replaceBalances(tx, []) : undefined,
    ]);
  });
}

function balancesOf(changes: BalanceChanges): ClientBalance[] {
  return changes.changed().flatMap(([nom, change]) => changedBalance(nom, undefined, change) ?? []);
}

/** Sets the table's counters outright; for writers that have the table's transaction to themselves. */
async function setCountsIn(tx: WriteTransaction, table: string, counts: FlagCounts): Promise<void> {
  const raw = unwrap(tx);
  const tables = tallies.get(raw) ?? new Map<string, Tally>();
  tallies.set(raw, tables);
  tables.set(table, { counts });
  const entry: CounterEntry = { table, nombres: counts };
  await settled(tx, raw.objectStore(COUNTER_STORE).put(entry));
}

/**
 * Writes the side entries, groups, counters and, for invoices, client balances of a table again from
 * its records, dropping any entry without a record.
 */
export function rebuildListEntriesIn(tx: WriteTransaction, table: string): Promise<void> {
  const module = moduleOfTable(table);
  const raw = unwrap(tx);
  return writeTurn(tx, async () => {
    const side = raw.objectStore(LIST_STORE);
    const groups = raw.objectStore(GROUP_STORE);
    side.delete(tableRange(table));
    groups.delete(tableRange(table));
    const records = (await tx.objectStore(table).getAll()) as StoredRecord[];
    const counts = emptyCounts();
    const balances = new BalanceChanges();
    for (const group of groupsOf(table, records)) {
      groups.put(group);
      for (const record of group.fiches) {
        const entry = listEntryOf(module, record, group.lot);
        addTo(counts, entry, 1);
        balances.add(entry, 1);
        side.put(entry);
      }
    }
    await setCountsIn(tx, table, counts);
    if (table === FACTURES_TABLE) await replaceBalances(tx, balancesOf(balances));
  });
}
