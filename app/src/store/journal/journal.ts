// Appending to, reading and verifying the audit journal. Every append runs in a read-write transaction
// that covers the `journal` store, its own or the caller's: the database runs such transactions one
// after the other, so two appends never read the same last entry and the chain cannot fork.

import { currentInstant } from '../../platform/instant';
import { newUuid } from '../../platform/random';
import { inTransaction } from '../database';
import type { LocalStore, WriteTransaction } from '../database';
import { STORES } from '../schema';
import type { ChainVerification, JournalEntry, JournalInput } from '../types';
import { GENESIS_HASH, compareJournalOrder, entryDigest, verifyOrderedEntries } from './chain';
import { uuidAbove } from './entryId';

/** Appends inside `tx`, which must cover the `journal` store; the entry shares the fate of `tx`. */
export async function appendInTransaction(
  store: LocalStore,
  tx: WriteTransaction,
  input: JournalInput,
): Promise<JournalEntry> {
  const journal = tx.objectStore(STORES.journal);
  const lastCursor = await journal.index('horodatage').openCursor(null, 'prev');
  const last = lastCursor?.value as JournalEntry | undefined;
  const horodatage = currentInstant(store.clock);
  const chained = {
    hash_precedent: last ? String(last.hash_courant) : GENESIS_HASH,
    horodatage,
    utilisateur: String(input.utilisateur),
    action: String(input.action),
    cible: String(input.cible),
    details: String(input.details),
  };
  const entry: JournalEntry = {
    id: last?.horodatage === horodatage ? uuidAbove(String(last.id), store.random) : newUuid(store.random),
    ...chained,
    hash_courant: entryDigest(chained),
  };
  // `add`, not `put`: an append never replaces an entry.
  await journal.add(entry);
  return entry;
}

/** Appends one entry in a transaction of its own. */
export function appendEntry(store: LocalStore, input: JournalInput): Promise<JournalEntry> {
  return inTransaction(store, [STORES.journal], (tx) => appendInTransaction(store, tx, input));
}

/** Every entry, in journal order. */
export async function readJournal(store: LocalStore): Promise<JournalEntry[]> {
  const entries = (await store.db.getAll(STORES.journal)) as JournalEntry[];
  return entries.sort(compareJournalOrder);
}

/** Recomputes the whole chain; reports the first entry, in journal order, that breaks it. */
export async function verifyChain(store: LocalStore): Promise<ChainVerification> {
  return verifyOrderedEntries(await readJournal(store));
}

/** At most `count` entries, newest first in journal order. */
export async function latestEntries(store: LocalStore, count: number): Promise<JournalEntry[]> {
  const latest: JournalEntry[] = [];
  if (!(count > 0)) return latest;
  const tx = store.db.transaction(STORES.journal, 'readonly');
  let cursor = await tx.store.index('horodatage').openCursor(null, 'prev');
  while (cursor && latest.length < count) {
    latest.push(cursor.value as JournalEntry);
    cursor = await cursor.continue();
  }
  await tx.done;
  return latest;
}
