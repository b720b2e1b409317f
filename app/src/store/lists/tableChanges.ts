// Which records of each module table changed, in the order the writes committed, kept in memory for
// this window: whoever keeps a table's records between two visits asks what changed since its reading
// and reads those records alone. Every record write goes through `tableWrites`, which notes it here.

import type { IDBPDatabase } from 'idb';
import type { WriteTransaction } from '../database';

/** Every record of the table, or these identifiers. */
export type TableChange = 'all' | ReadonlySet<IDBValidKey>;

interface Committed {
  readonly position: number;
  readonly table: string;
  readonly change: TableChange;
}

interface Journal {
  position: number;
  readonly entries: Committed[];
}

/** Older changes are forgotten; a reading older than the oldest one kept is read again whole. */
const KEPT_WRITES = 500;
/** Beyond this many records in one write, the write counts as changing the whole table. */
const MANY_IDS = 5_000;

const journals = new WeakMap<object, Journal>();
const pending = new WeakMap<object, Map<string, Set<IDBValidKey> | 'all'>>();

function journalOf(db: IDBPDatabase): Journal {
  let journal = journals.get(db);
  if (!journal) {
    journal = { position: 0, entries: [] };
    journals.set(db, journal);
  }
  return journal;
}

function commit(db: IDBPDatabase, changes: ReadonlyMap<string, Set<IDBValidKey> | 'all'>): void {
  const journal = journalOf(db);
  for (const [table, change] of changes) {
    journal.position += 1;
    journal.entries.push({ position: journal.position, table, change });
  }
  if (journal.entries.length > KEPT_WRITES) journal.entries.splice(0, journal.entries.length - KEPT_WRITES);
}

/** Notes that the transaction writes these records of the table; told to readers once it commits. */
export function noteTableChange(
  tx: WriteTransaction,
  table: string,
  ids: 'all' | Iterable<IDBValidKey>,
): void {
  let changes = pending.get(tx);
  if (!changes) {
    const created = new Map<string, Set<IDBValidKey> | 'all'>();
    changes = created;
    pending.set(tx, created);
    tx.done.then(
      () => commit(tx.db, created),
      () => undefined,
    );
  }
  const known = changes.get(table);
  if (known === 'all') return;
  if (ids === 'all') {
    changes.set(table, 'all');
    return;
  }
  const set = known ?? new Set<IDBValidKey>();
  changes.set(table, set);
  for (const id of ids) {
    set.add(id);
    if (set.size > MANY_IDS) {
      changes.set(table, 'all');
      return;
    }
  }
}

/** The position of the last committed write: a reading started now has seen every write up to it. */
export function changePosition(store: { readonly db: IDBPDatabase }): number {
  return journalOf(store.db).position;
}

/** What changed in the table after `position`; 'all' when too much did or when it is forgotten. */
export function changesSince(
  store: { readonly db: IDBPDatabase },
  table: string,
  position: number,
): TableChange {
  const journal = journalOf(store.db);
  const oldest = journal.entries[0]?.position ?? journal.position + 1;
  if (position < journal.position && position + 1 < oldest) return 'all';
  const ids = new Set<IDBValidKey>();
  for (const entry of journal.entries) {
    if (entry.position <= position || entry.table !== table) continue;
    if (entry.change === 'all') return 'all';
    for (const id of entry.change) ids.add(id);
    if (ids.size > MANY_IDS) return 'all';
  }
  return ids;
}

type OutsideListener = (tables: ReadonlySet<string>) => void;

const outsideListeners = new WeakMap<object, Set<OutsideListener>>();

/**
 * Calls `listener` with the tables each time records were written by someone other than this window's
 * user (a collaborator's change applied by the sharing cycle, a conflict settled): a screen showing them
 * reads them again unasked. Returns the function that stops it.
 */
export function onOutsideWrites(store: { readonly db: IDBPDatabase }, listener: OutsideListener): () => void {
  const set = outsideListeners.get(store.db) ?? new Set<OutsideListener>();
  outsideListeners.set(store.db, set);
  set.add(listener);
  return () => set.delete(listener);
}

/** Tells the screens that these tables were written from outside; called once the writes committed. */
export function announceOutsideWrites(store: { readonly db: IDBPDatabase }, tables: Iterable<string>): void {
  const written = new Set(tables);
  if (written.size === 0) return;
  for (const listener of outsideListeners.get(store.db) ?? []) {
    try {
      listener(written);
    } catch {
      // The writes stand; one screen failing to follow them must not stop the others.
    }
  }
}
