// The floor under bulk record writes: the same IndexedDB requests the store makes for a restore or an
// import (records and their side entries, in one transaction, one wait at its end), with the records
// already in memory and their side entries already built. What a bulk write costs beyond this is ours.

import { unwrap } from 'idb';
import { catalogue } from '../src/catalogue';
import type { LocalStore, StoredRecord } from '../src/store';
import { LIST_STORE, listEntryOf, tableRange } from '../src/store/lists/listEntries';

/** Every module table, read whole in one transaction. */
export async function readModuleTables(store: LocalStore): Promise<StoredRecord[][]> {
  const tables = catalogue.map((module) => module.table);
  const tx = store.db.transaction(tables, 'readonly');
  const lists = await Promise.all(tables.map((table) => tx.objectStore(table).getAll()));
  await tx.done;
  return lists as StoredRecord[][];
}

export interface BareWriteOptions {
  /** Empty each table and its side entries first, as a restore does. */
  replace: boolean;
  /** One transaction per table, as a package import makes, instead of one for all. */
  transactionPerTable: boolean;
}

function completion(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(tx.error ?? new Error('transaction aborted'));
  });
}

/** Milliseconds to write `lists` (one per module table) as they are, waiting once per transaction. */
export async function bareWriteMs(
  store: LocalStore,
  lists: readonly StoredRecord[][],
  options: BareWriteOptions,
): Promise<number> {
  const entries = lists.map((records, index) =>
    records.map((record) => listEntryOf(catalogue[index]!, record)),
  );
  const tables = catalogue.map((module) => module.table);
  const db = unwrap(store.db);
  const queue = (tx: IDBTransaction, index: number) => {
    const table = tables[index]!;
    const target = tx.objectStore(table);
    const side = tx.objectStore(LIST_STORE);
    if (options.replace) {
      target.clear();
      side.delete(tableRange(table));
    }
    const records = lists[index]!;
    const tableEntries = entries[index]!;
    for (let n = 0; n < records.length; n += 1) {
      target.put(records[n]);
      side.put(tableEntries[n]);
    }
  };
  const start = performance.now();
  if (options.transactionPerTable) {
    for (const [index, table] of tables.entries()) {
      const tx = db.transaction([table, LIST_STORE], 'readwrite');
      queue(tx, index);
      await completion(tx);
    }
  } else {
    const tx = db.transaction([...tables, LIST_STORE], 'readwrite');
    tables.forEach((_, index) => queue(tx, index));
    await completion(tx);
  }
  return performance.now() - start;
}
