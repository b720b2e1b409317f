// Opening the one database of the installation and running all-or-nothing transactions over it.

import { openDB } from 'idb';
import type { IDBPDatabase, IDBPTransaction } from 'idb';
import { systemClock } from '../platform/instant';
import type { Clock } from '../platform/instant';
import { randomBytes } from '../platform/random';
import type { RandomSource } from '../platform/random';
import { noteCommittedWrite } from './changeMarker';
import { LIST_STORE, LIST_STORE_LAYOUT, WARNING_INDEX } from './lists/listEntries';
import { rebuildListEntriesIn } from './lists/tableWrites';
import { WARNING_TABLES } from './lists/warningKeys';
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

export type WriteTransaction = IDBPTransaction<unknown, string[], 'readwrite' | 'versionchange'>;

/**
 * Version 1 holds the records; version 2 adds the lists' side data beside them, version 3 the warning
 * keys within it and version 4 the fields the warning cards show, each built from the records already
 * stored, inside the upgrade itself so that no window ever sees one without the other.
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
  } else if (oldVersion < 3) {
    const side = (tx as IDBPTransaction<unknown, string[], 'versionchange'>).objectStore(LIST_STORE);
    for (const index of LIST_STORE_LAYOUT.indexes) {
      if (index.name === WARNING_INDEX) side.createIndex(index.name, [...index.keyPath]);
    }
  }
  if (oldVersion >= 1 && oldVersion < 3) {
    for (const layout of storeLayouts()) {
      if (isModuleTable(layout.name)) await rebuildListEntriesIn(tx, layout.name);
    }
  } else if (oldVersion === 3) {
    for (const table of WARNING_TABLES) await rebuildListEntriesIn(tx, table);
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

/** A transaction over a module table also covers the lists' side data, which changes with it. */
export function withListData(storeNames: readonly string[]): string[] {
  const names = [...storeNames];
  if (names.some(isModuleTable) && !names.includes(LIST_STORE)) names.push(LIST_STORE);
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
