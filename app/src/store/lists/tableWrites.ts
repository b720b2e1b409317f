// The only writes of module tables: each changes the record and its side entry in the caller's
// transaction, which must cover the table and `ordre_listes` (`inTransaction` adds the latter to every
// transaction over a module table), so the two can never disagree. Each also notes which records it
// changes, for the readers that keep a table's records between visits.

import { unwrap } from 'idb';
import type { WriteTransaction } from '../database';
import type { StoredRecord } from '../types';
import { LIST_STORE, listEntryOf, moduleOfTable, tableRange } from './listEntries';
import { noteTableChange } from './tableChanges';

/**
 * Queues the writes of the record and its side entry and returns them without waiting, so that bulk
 * writers can queue many before one wait. Throws at once for a record the store refuses (no `id`).
 */
export function queuePut(tx: WriteTransaction, table: string, record: StoredRecord): Promise<unknown>[] {
  const module = moduleOfTable(table);
  const written = tx.objectStore(table).put(record);
  noteTableChange(tx, table, [record.id]);
  try {
    return [written, tx.objectStore(LIST_STORE).put(listEntryOf(module, record))];
  } catch (error) {
    written.catch(() => undefined);
    throw error;
  }
}

/**
 * Queues the writes of many records and their side entries, then waits once, for the last request:
 * requests complete in order and a failed one aborts the transaction, so the last succeeding means all
 * did. A promise and listeners per request cost more than the writes themselves on large tables. On
 * failure the promise rejects with the error that aborted the transaction. Throws at once for a record
 * the store refuses outright (no `id`, not an object), the requests already queued left to the caller's
 * abort.
 */
export function putRecordsIn(
  tx: WriteTransaction,
  table: string,
  records: readonly StoredRecord[],
): Promise<void> {
  const module = moduleOfTable(table);
  const target = unwrap(tx.objectStore(table));
  const side = unwrap(tx.objectStore(LIST_STORE));
  noteTableChange(
    tx,
    table,
    records.map((record) => record.id),
  );
  let last: IDBRequest | undefined;
  for (const record of records) {
    target.put(record);
    last = side.put(listEntryOf(module, record));
  }
  if (!last) return Promise.resolve();
  // A failed request rejects the transaction's own promise at once, long before its owner awaits it.
  tx.done.catch(() => undefined);
  const request = last;
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve();
    // An earlier failure aborted the transaction and this request only reports the abort.
    request.onerror = () => reject(request.transaction?.error ?? request.error);
  });
}

export async function putRecordIn(tx: WriteTransaction, table: string, record: StoredRecord): Promise<void> {
  await Promise.all(queuePut(tx, table, record));
}

export async function deleteRecordIn(tx: WriteTransaction, table: string, id: IDBValidKey): Promise<void> {
  noteTableChange(tx, table, [id]);
  await Promise.all([tx.objectStore(table).delete(id), tx.objectStore(LIST_STORE).delete([table, id])]);
}

export async function clearTableIn(tx: WriteTransaction, table: string): Promise<void> {
  noteTableChange(tx, table, 'all');
  await Promise.all([tx.objectStore(table).clear(), tx.objectStore(LIST_STORE).delete(tableRange(table))]);
}

/** Writes the side entries of a table again from its records, dropping any entry without a record. */
export async function rebuildListEntriesIn(tx: WriteTransaction, table: string): Promise<void> {
  const module = moduleOfTable(table);
  const side = tx.objectStore(LIST_STORE);
  await side.delete(tableRange(table));
  const records = (await tx.objectStore(table).getAll()) as StoredRecord[];
  await Promise.all(records.map((record) => side.put(listEntryOf(module, record))));
}
