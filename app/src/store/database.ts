// Opening the one database of the installation and running all-or-nothing transactions over it.

import { openDB } from 'idb';
import type { IDBPDatabase, IDBPTransaction } from 'idb';
import { systemClock } from '../platform/instant';
import type { Clock } from '../platform/instant';
import { randomBytes } from '../platform/random';
import type { RandomSource } from '../platform/random';
import { noteCommittedWrite } from './changeMarker';
import { DATABASE_VERSION, databaseName, storeLayouts } from './schema';

export interface LocalStore {
  readonly db: IDBPDatabase;
  readonly clock: Clock;
  readonly random: RandomSource;
}

export interface OpenOptions {
  clock?: Clock;
  random?: RandomSource;
}

export type WriteTransaction = IDBPTransaction<unknown, string[], 'readwrite'>;

/** Opens (and on first use creates) the database. The application opens it once, at start-up. */
export async function openLocalStore(options: OpenOptions = {}): Promise<LocalStore> {
  const db = await openDB(databaseName(), DATABASE_VERSION, {
    upgrade(database) {
      for (const layout of storeLayouts()) {
        const objectStore = database.createObjectStore(layout.name, { keyPath: layout.keyPath });
        for (const field of layout.indexes) objectStore.createIndex(field, field);
      }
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
 * Runs `work` in one read-write transaction over `storeNames`. Any failure, including one thrown by
 * `work` between requests, aborts the transaction so that none of its writes remains.
 */
export async function inTransaction<T>(
  store: LocalStore,
  storeNames: string[],
  work: (tx: WriteTransaction) => Promise<T>,
): Promise<T> {
  const tx = store.db.transaction(storeNames, 'readwrite');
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
