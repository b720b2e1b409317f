// A counter raised after every committed write that can change what other devices see: records,
// accounts, settings and markers. The journal and training progress never leave the device, so their
// writes leave it alone. Whoever sends this device's data elsewhere compares two readings instead of
// reading every table again to learn whether anything changed, and may ask to hear of each new write.

import type { IDBPDatabase } from 'idb';

const LOCAL_ONLY_STORES: ReadonlySet<string> = new Set(['journal', 'formation']);

const markers = new WeakMap<IDBPDatabase, number>();
const listeners = new WeakMap<IDBPDatabase, Set<() => void>>();

/** The number of shared-data writes committed on this database since it was opened in this window. */
export function changeMarker(store: { readonly db: IDBPDatabase }): number {
  return markers.get(store.db) ?? 0;
}

/** Calls `listener` after each shared-data write commits; returns the function that stops it. */
export function onSharedWrite(store: { readonly db: IDBPDatabase }, listener: () => void): () => void {
  const set = listeners.get(store.db) ?? new Set();
  listeners.set(store.db, set);
  set.add(listener);
  return () => set.delete(listener);
}

/** Called once a write over `storeNames` has committed; a failed or aborted write must not call it. */
export function noteCommittedWrite(
  store: { readonly db: IDBPDatabase },
  storeNames: readonly string[],
): void {
  if (!storeNames.some((name) => !LOCAL_ONLY_STORES.has(name))) return;
  markers.set(store.db, changeMarker(store) + 1);
  for (const listener of listeners.get(store.db) ?? []) {
    try {
      listener();
    } catch {
      // The write has committed: a listener's failure must not make it look failed.
    }
  }
}
