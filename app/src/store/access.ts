// Plain reads and writes for the other parts of the application: no envelope stamping, no
// tombstones, no journal entry.

import { noteCommittedWrite } from './changeMarker';
import { inTransaction } from './database';
import type { LocalStore, WriteTransaction } from './database';
import { clearTableIn, putRecordsIn } from './lists/tableWrites';
import { STORES, requireModuleTable } from './schema';
import type { KeyedEntry, StoredRecord } from './types';

export async function readRecord(
  store: LocalStore,
  table: string,
  id: string,
): Promise<StoredRecord | undefined> {
  return (await store.db.get(table, id)) as StoredRecord | undefined;
}

/** The whole table, in identifier order. */
export async function readTable(store: LocalStore, table: string): Promise<StoredRecord[]> {
  return (await store.db.getAll(table)) as StoredRecord[];
}

async function readKeyed(store: LocalStore, storeName: string, cle: string): Promise<unknown> {
  const entry = (await store.db.get(storeName, cle)) as KeyedEntry | undefined;
  return entry?.valeur;
}

async function writeKeyed(store: LocalStore, storeName: string, cle: string, valeur: unknown): Promise<void> {
  const entry: KeyedEntry = { cle, valeur };
  await store.db.put(storeName, entry);
  noteCommittedWrite(store, [storeName]);
}

/** The `valeur` of a `parametres` entry, undefined when absent. */
export function readParametre(store: LocalStore, cle: string): Promise<unknown> {
  return readKeyed(store, STORES.parametres, cle);
}

export function writeParametre(store: LocalStore, cle: string, valeur: unknown): Promise<void> {
  return writeKeyed(store, STORES.parametres, cle, valeur);
}

/** The `valeur` of a `meta` entry, undefined when absent. */
export function readMeta(store: LocalStore, cle: string): Promise<unknown> {
  return readKeyed(store, STORES.meta, cle);
}

export function writeMeta(store: LocalStore, cle: string, valeur: unknown): Promise<void> {
  return writeKeyed(store, STORES.meta, cle, valeur);
}

/**
 * Writes records of a module table exactly as given inside `tx`, which must cover `table` (and, as every
 * transaction of `inTransaction` over it does, the lists' side data), replacing
 * those with the same `id`; with `replaceAll` the table is emptied first. Every write of records as they
 * are (restore, synchronisation packages, conflict resolution) comes through here. All writes are
 * queued before waiting: one wait per record would cost a task each on large tables.
 */
export async function writeRecordsAsIsInTransaction(
  tx: WriteTransaction,
  table: string,
  records: readonly StoredRecord[],
  options: { replaceAll?: boolean } = {},
): Promise<void> {
  requireModuleTable(table);
  if (options.replaceAll) await clearTableIn(tx, table);
  await putRecordsIn(tx, table, records);
}

/** Writes records of a module table exactly as given, in a transaction of their own. */
export async function writeRecordsAsIs(
  store: LocalStore,
  table: string,
  records: readonly StoredRecord[],
  options: { replaceAll?: boolean } = {},
): Promise<void> {
  requireModuleTable(table);
  await inTransaction(store, [table], (tx) => writeRecordsAsIsInTransaction(tx, table, records, options));
}
