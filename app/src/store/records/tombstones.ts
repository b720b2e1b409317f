// Reading, merging and applying tombstones: how deletions travel between devices.

import { inTransaction } from '../database';
import type { LocalStore, WriteTransaction } from '../database';
import { appendEntry } from '../journal/journal';
import { deleteRecordsIn } from '../lists/tableWrites';
import { STORES, isModuleTable } from '../schema';
import type { KeyedEntry, Tombstone } from '../types';
import { TOMBSTONES_KEY, layTombstones, tombstoneList } from './tombstoneList';

export async function readTombstonesIn(tx: WriteTransaction): Promise<Tombstone[]> {
  const entry = (await tx.objectStore(STORES.meta).get(TOMBSTONES_KEY)) as KeyedEntry | undefined;
  return tombstoneList(entry?.valeur);
}

export async function writeTombstonesIn(tx: WriteTransaction, list: Tombstone[]): Promise<void> {
  const entry: KeyedEntry = { cle: TOMBSTONES_KEY, valeur: list };
  await tx.objectStore(STORES.meta).put(entry);
}

/** The stored tombstone list, empty if none. */
export async function readTombstones(store: LocalStore): Promise<Tombstone[]> {
  const entry = (await store.db.get(STORES.meta, TOMBSTONES_KEY)) as KeyedEntry | undefined;
  return tombstoneList(entry?.valeur);
}

/** Lays `given` over the stored list and stores the result, which is returned. */
export function mergeTombstones(store: LocalStore, given: readonly unknown[]): Promise<Tombstone[]> {
  return inTransaction(store, [STORES.meta], async (tx) => {
    const merged = layTombstones(await readTombstonesIn(tx), given);
    await writeTombstonesIn(tx, merged);
    return merged;
  });
}

function deletionTarget(tombstone: unknown): { table: string; id: string } | undefined {
  if (typeof tombstone !== 'object' || tombstone === null) return undefined;
  const { table, id } = tombstone as Partial<Record<keyof Tombstone, unknown>>;
  if (!isModuleTable(table) || id === undefined || id === null || String(id) === '') return undefined;
  return { table, id: String(id) };
}

/**
 * Deletes the records that tombstones of module tables designate (a tombstone always wins), merges
 * all of `given` into the stored list and journals the deletions. Not one transaction: a failure
 * part-way keeps what was already done.
 */
export async function applyTombstones(
  store: LocalStore,
  given: readonly unknown[],
  user: string,
): Promise<number> {
  if (given.length === 0) return 0;
  // One target per record: a record named twice is deleted and counted once.
  const targets = [
    ...new Map(
      given
        .map(deletionTarget)
        .filter((target) => target !== undefined)
        .map((target) => [`${target.table}|${target.id}`, target]),
    ).values(),
  ];
  let deleted = 0;
  if (targets.length > 0) {
    const tables = [...new Set(targets.map((target) => target.table))];
    deleted = await inTransaction(store, tables, async (tx) => {
      // Every request is queued before waiting: a package carries up to 2000 tombstones, and one wait
      // each would cost a task per tombstone.
      const found = await Promise.all(targets.map(({ table, id }) => tx.objectStore(table).getKey(id)));
      const present = targets.filter((_, index) => found[index] !== undefined);
      // One deletion per table: each rewrites the groups of the records it removes once.
      await Promise.all(
        tables.map((table) =>
          deleteRecordsIn(
            tx,
            table,
            present.filter((target) => target.table === table).map((target) => target.id),
          ),
        ),
      );
      return present.length;
    });
  }
  await mergeTombstones(store, given);
  if (deleted > 0) {
    await appendEntry(store, {
      utilisateur: user,
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: `nb=${deleted}`,
    });
  }
  return deleted;
}
