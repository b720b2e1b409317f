// The only writes of module tables: each changes the record, its side entry and the table's counters in
// the caller's transaction, which must cover the table, `ordre_listes` and `compteurs_listes`
// (`inTransaction` adds both to every transaction over a module table), so that they can never
// disagree. Each also notes which records it changes, for the readers that keep a table's records
// between visits.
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
import { LIST_STORE, flagOf, listEntryOf, moduleOfTable, tableRange } from './listEntries';
import type { ListEntry } from './listEntries';
import { noteTableChange } from './tableChanges';
import { FACTURES_TABLE, warningSideOf } from './warningKeys';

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

// Which clients a write changes is known only once it has read the invoices' old entries, too late to
// read their balances before the writes queued after it: the balance changes of one transaction are
// made one after the other instead, each reading the balances once the one before has written them.
const balanceTurns = new WeakMap<IDBTransaction, Promise<void>>();

function inTurn(tx: WriteTransaction, step: () => Promise<void>): Promise<void> {
  const raw = unwrap(tx);
  const next = (balanceTurns.get(raw) ?? Promise.resolve()).then(step);
  balanceTurns.set(
    raw,
    next.catch(() => undefined),
  );
  return next;
}

function applyBalances(tx: WriteTransaction, changes: BalanceChanges): Promise<void> {
  const changed = changes.changed();
  if (changed.length === 0) return Promise.resolve();
  return inTurn(tx, async () => {
    const balances = unwrap(tx).objectStore(BALANCE_STORE);
    const stored = changed.map(([nom]) => balances.get(nom));
    await settled(tx, stored[stored.length - 1]!);
    let last: IDBRequest | undefined;
    changed.forEach(([nom, change], index) => {
      const balance = changedBalance(nom, stored[index]!.result as ClientBalance | undefined, change);
      last = balance ? balances.put(balance) : balances.delete(nom);
    });
    await settled(tx, last!);
  });
}

/** Replaces every client balance, in turn with the other balance changes of the transaction. */
function replaceBalances(tx: WriteTransaction, balances: readonly ClientBalance[]): Promise<void> {
  return inTurn(tx, async () => {
    const store = unwrap(tx).objectStore(BALANCE_STORE);
    let last: IDBRequest = store.clear();
    for (const balance of balances) last = store.put(balance);
    await settled(tx, last);
  });
}

function addTo(counts: FlagCounts, entry: Pick<ListEntry, 'formation' | 'exemple'>, step: 1 | -1): void {
  // Old entries come from disk: anything but 1 is off, as when they were written.
  counts[entry.formation === 1 ? 1 : 0][entry.exemple === 1 ? 1 : 0] += step;
}

/**
 * Writes many records and their side entries and waits once. Each record's old side entry is read just
 * before its new one is written, so that the counters follow whether it existed and with which flags,
 * the same identifier twice included. Throws at once for a record the store refuses outright (no `id`,
 * not an object), the requests already queued left to the caller's abort.
 */
export function putRecordsIn(
  tx: WriteTransaction,
  table: string,
  records: readonly StoredRecord[],
): Promise<void> {
  const module = moduleOfTable(table);
  const raw = unwrap(tx);
  const target = raw.objectStore(table);
  const side = raw.objectStore(LIST_STORE);
  noteTableChange(
    tx,
    table,
    records.map((record) => record.id),
  );
  if (records.length === 0) return Promise.resolve();
  const tally = tallyOf(raw, table);
  const entries: ListEntry[] = [];
  const previous: IDBRequest[] = [];
  let last: IDBRequest | undefined;
  for (const record of records) {
    target.put(record);
    const entry = listEntryOf(module, record);
    entries.push(entry);
    previous.push(side.get([table, record.id]));
    last = side.put(entry);
  }
  return countPuts(tx, table, tally, last!, entries, previous);
}

async function countPuts(
  tx: WriteTransaction,
  table: string,
  tally: Tally,
  last: IDBRequest,
  entries: readonly ListEntry[],
  previous: readonly IDBRequest[],
): Promise<void> {
  await settled(tx, last);
  const balances = new BalanceChanges();
  const written = changeCounts(unwrap(tx), table, tally, (counts) => {
    entries.forEach((entry, index) => {
      const old = previous[index]!.result as ListEntry | undefined;
      if (old) addTo(counts, old, -1);
      addTo(counts, entry, 1);
      balances.add(old, -1);
      balances.add(entry, 1);
    });
    return counts;
  });
  await Promise.all([settled(tx, written), applyBalances(tx, balances)]);
}

export async function putRecordIn(tx: WriteTransaction, table: string, record: StoredRecord): Promise<void> {
  await putRecordsIn(tx, table, [record]);
}

/** Deletes one record, if present, with its side entry; an absent one changes nothing. */
export async function deleteRecordIn(tx: WriteTransaction, table: string, id: IDBValidKey): Promise<void> {
  const raw = unwrap(tx);
  noteTableChange(tx, table, [id]);
  const tally = tallyOf(raw, table);
  raw.objectStore(table).delete(id);
  const side = raw.objectStore(LIST_STORE);
  const previous = side.get([table, id]);
  const last = side.delete([table, id]);
  await settled(tx, last);
  const old = previous.result as ListEntry | undefined;
  if (!old) return;
  const balances = new BalanceChanges();
  balances.add(old, -1);
  await Promise.all([
    settled(
      tx,
      changeCounts(raw, table, tally, (counts) => {
        addTo(counts, old, -1);
        return counts;
      }),
    ),
    applyBalances(tx, balances),
  ]);
}

export async function clearTableIn(tx: WriteTransaction, table: string): Promise<void> {
  const raw = unwrap(tx);
  noteTableChange(tx, table, 'all');
  const tally = tallyOf(raw, table);
  raw.objectStore(table).clear();
  const last = raw.objectStore(LIST_STORE).delete(tableRange(table));
  await settled(tx, last);
  await Promise.all([
    settled(tx, changeCounts(raw, table, tally, emptyCounts)),
    table === FACTURES_TABLE ? replaceBalances(tx, []) : undefined,
  ]);
}

const READING_CHUNK = 10_000;

/** Visits every record of the table, read a chunk at a time to bound memory on large tables. */
async function forEachRecordIn(
  tx: WriteTransaction,
  table: string,
  visit: (record: StoredRecord) => void,
): Promise<void> {
  const records = tx.objectStore(table);
  let chunk = (await records.getAll(null, READING_CHUNK)) as StoredRecord[];
  for (;;) {
    chunk.forEach(visit);
    if (chunk.length < READING_CHUNK) return;
    const after = IDBKeyRange.lowerBound(chunk[chunk.length - 1]!.id, true);
    chunk = (await records.getAll(after, READING_CHUNK)) as StoredRecord[];
  }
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
  await tx.objectStore(COUNTER_STORE).put(entry);
}

/** Sets the table's counters from its records, leaving the side entries as they are. */
export async function fillCountersIn(tx: WriteTransaction, table: string): Promise<void> {
  const counts = emptyCounts();
  await forEachRecordIn(tx, table, (record) => {
    counts[flagOf(record.est_formation)][flagOf(record.est_exemple)] += 1;
  });
  await setCountsIn(tx, table, counts);
}

/** Sets the client balances from the stored invoices, leaving the side entries as they are. */
export async function fillBalancesIn(tx: WriteTransaction): Promise<void> {
  const changes = new BalanceChanges();
  await forEachRecordIn(tx, FACTURES_TABLE, (record) => {
    const warning = warningSideOf(FACTURES_TABLE, record);
    if (warning)
      changes.add({ table: FACTURES_TABLE, formation: flagOf(record.est_formation), ...warning }, 1);
  });
  await replaceBalances(tx, balancesOf(changes));
}

/**
 * Writes the side entries, counters and, for invoices, client balances of a table again from its
 * records, dropping any entry without a record.
 */
export async function rebuildListEntriesIn(tx: WriteTransaction, table: string): Promise<void> {
  const module = moduleOfTable(table);
  const side = tx.objectStore(LIST_STORE);
  await side.delete(tableRange(table));
  const records = (await tx.objectStore(table).getAll()) as StoredRecord[];
  const counts = emptyCounts();
  const balances = new BalanceChanges();
  await Promise.all(
    records.map((record) => {
      const entry = listEntryOf(module, record);
      addTo(counts, entry, 1);
      balances.add(entry, 1);
      return side.put(entry);
    }),
  );
  await setCountsIn(tx, table, counts);
  if (table === FACTURES_TABLE) await replaceBalances(tx, balancesOf(balances));
}
