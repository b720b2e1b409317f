// Test support: a fresh in-memory database per test and a clock the test moves by hand.

import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { steppingClock } from '../platform/steppingClock';
import type { SteppingClock } from '../platform/steppingClock';
import { catalogue } from '../catalogue';
import { readTable } from './access';
import { openLocalStore } from './database';
import type { LocalStore, OpenOptions } from './database';
import { LIST_STORE, listEntryOf } from './lists/listEntries';
import type { ListEntry } from './lists/listEntries';

/** Starts at `startMs` and advances by `stepMs` at each reading (0 keeps it frozen). */
export function manualClock(startMs = Date.UTC(2026, 10, 29, 8, 0, 0, 0), stepMs = 1): SteppingClock {
  return steppingClock(startMs, stepMs);
}

/** Opens the store over a brand-new, empty IndexedDB. */
export function openFreshStore(options: OpenOptions = {}): Promise<LocalStore> {
  globalThis.indexedDB = new IDBFactory();
  return openLocalStore({ clock: manualClock(), ...options });
}

/** The lists' side data as stored, and as the stored records say it should be, in the same order. */
export async function listSideData(
  store: LocalStore,
): Promise<{ expected: ListEntry[]; actual: ListEntry[] }> {
  const expected: ListEntry[] = [];
  for (const module of catalogue) {
    expected.push(...(await readTable(store, module.table)).map((record) => listEntryOf(module, record)));
  }
  const actual = (await store.db.getAll(LIST_STORE)) as ListEntry[];
  const order = (a: ListEntry, b: ListEntry) => indexedDB.cmp([a.table, a.id], [b.table, b.id]);
  return { expected: expected.sort(order), actual };
}
