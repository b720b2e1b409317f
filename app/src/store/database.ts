// Opening the one database of the installation and running all-or-nothing transactions over it.

import { openDB } from 'idb';
import type { IDBPDatabase, IDBPTransaction } from 'idb';
import { systemClock } from '../platform/instant';
import type { Clock } from '../platform/instant';
import { randomBytes } from '../platform/random';
import type { RandomSource } from '../platform/random';
import { noteCommittedWrite } from './changeMarker';
import { BALANCE_STORE, BALANCE_STORE_LAYOUT } from './lists/clientBalances';
import { COUNTER_STORE, COUNTER_STORE_LAYOUT } from './lists/counters';
import { LIST_STORE, LIST_STORE_LAYOUT, LOOSE_INDEX, WARNING_INDEX } from './lists/listEntries';
import { GROUP_STORE, GROUP_STORE_LAYOUT } from './lists/recordGroups';
import { rebuildListEntriesIn } from './lists/tableWrites';
import { DATABASE_VERSION, databaseName, isModuleTable, storeLayouts } from './schema';

export interface LocalStore {
  readonly db: IDBPDatabase;
  readonly clock: Clock;
  readonly random: RandomSource;
}

export interface OpenOptions {
  clock?: Clock;
  random?: RandomSource;
}

/** The side data's count index up to version 4, replaced by the counters. */
const OLD_COUNT_INDEX = 'comptage';

export type WriteTransaction = IDBPTransaction<unknown, string[], 'readwrite' | 'versionchange'>;

/**
 * Version 1 holds the records; version 2 adds the lists' side data beside them, version 3 the warning
 * keys within it, version 4 the fields the warning cards show, version 5 the tables' counters (in
 * place of the side data's count index), version 6 the clients' balances due and version 7 the grouped
 * copy of the records. Each is built from the records already stored, inside the upgrade itself, so
 * that no window ever sees one without the other.
 */
async function upgrade(database: IDBPDatabase, oldVersion: number, tx: WriteTransaction): Promise<void> {
  if (oldVersion < 1) {
    for (const layout of storeLayouts()) {
      const objectStore = database.createObjectStore(layout.name, { keyPath: layout.keyPath });
      for (const field of layout.indexes) objectStore.createIndex(field, field);
    }
  }
  if (oldVersion < 2) {
    const side = database.createObjectStore(LIST_STORE, { keyPath: [...LIST_STORE_LAYOUT.keyPath] });
    for (const index of LIST_STORE_LAYOUT.indexes) side.createIndex(index.name, [...index.keyPath]);
  } else {
    const side = (tx as IDBPTransaction<unknown, string[], 'versionchange'>).objectStore(LIST_STORE);
    if (oldVersion < 3) {
      for (const index of LIST_STORE_LAYOUT.indexes) {
        if (index.name === WARNING_INDEX) side.createIndex(index.name, [...index.keyPath]);
      }
    }
    if (side.indexNames.contains(OLD_COUNT_INDEX)) side.deleteIndex(OLD_COUNT_INDEX);
    if (oldVersion < 7) {
      for (const index of LIST_STORE_LAYOUT.indexes) {
        if (index.name === LOOSE_INDEX) side.createIndex(index.name, [...index.keyPath]);
      }
    }
  }
  if (oldVersion < 5) database.createObjectStore(COUNTER_STORE, { keyPath: COUNTER_STORE_LAYOUT.keyPath });
  if (oldVersion < 6) database.createObjectStore(BALANCE_STORE, { keyPath: BALANCE_STORE_LAYOUT.keyPath });
  if (oldVersion < 7) database.createObjectStore(GROUP_STORE, { keyPath: [...GROUP_STORE_LAYOUT.keyPath] });
  if (oldVersion < 1) return;

  // Every older version lacks the grouped copy: each table's side data is rebuilt whole, counters,
  // balances and groups with it.
  if (oldVersion < 7) {
    for (const layout of storeLayouts()) {
      if (isModuleTable(layout.name)) await rebuildListEntriesIn(tx, layout.name);
    }
  }
}

/** Opens (and on first use creates or upgrades) the database. The application opens it once, at start-up. */
export async function openLocalStore(options: OpenOptions = {}): Promise<LocalStore> {
  const db = await openDB(databaseName(), DATABASE_VERSION, {
    upgrade(database, oldVersion, _newVersion, tx) {
      // A failed migration aborts the upgrade: the database stays at its old version, records intact.
      upgrade(database, oldVersion, tx as unknown as WriteTransaction).catch(() => {
        try {
          tx.abort();
        } catch {
          // Already aborted by the failed request.
        }
      });
    },
  });
  return { db, clock: options.clock ?? systemClock, random: options.random ?? randomBytes };
}

let shared: Promise<LocalStore> | undefined;

/** The application's store, opened on first request and kept open; a failed opening is retried next time. */
export function localStore(): Promise<LocalStore> {
  shared ??= openLocalStore().catch((error: unknown) => {
    shared = undefined;
    throw error;
  });
  return shared;
}

/**
 * A transaction over a module table also covers the lists' side data, counters, client balances and
 * grouped copy, which change with it.
 */
export function withListData(storeNames: readonly string[]): string[] {
  const names = [...storeNames];
  if (!names.some(isModuleTable)) return names;
  for (const side of [LIST_STORE, COUNTER_STORE, BALANCE_STORE, GROUP_STORE]) {
    if (!names.includes(side)) names.push(side);
  }
  return names;
}

/**
 * Runs `work` in one read-write transaction over `storeNames`. Any failure, including one thrown by
 * `work` between requests, aborts the transaction so that none of its writes remains.
 */
export async function inTransaction<T>(
  store: LocalStore,
  storeNames: string[],
  work: (tx: WriteTransaction) => Promise<T>,
): Promise<T> {
  const tx = store.db.transaction(withListData(storeNames), 'readwrite');
  try {
    const result = await work(tx);
    await tx.done;
    noteCommittedWrite(store, storeNames);
    return result;
  } catch (error) {
    try {
      tx.abort();
    } catch {
      // Already aborted by the failed request.
    }
    await tx.done.catch(() => undefined);
    throw error;
  }
}
