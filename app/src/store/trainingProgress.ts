// The `formation` store: one progress entry per learner and module, written whole and never deleted.

import type { LocalStore } from './database';
import { STORES } from './schema';

/** Every entry as stored; the training rules pick what they can read from them. */
export async function readProgressEntries(store: LocalStore): Promise<unknown[]> {
  return store.db.getAll(STORES.formation);
}

/** Replaces the entry with the same `id`. */
export async function writeProgressEntry(store: LocalStore, entry: { readonly id: string }): Promise<void> {
  await store.db.put(STORES.formation, entry);
}
