// The owner's team data in the local store: the invitation list and the pulled changes waiting to be
// applied. Each change of the list is read, changed and written in one transaction, with its journal
// entries, so a cycle merging the server's statuses and a click on the screen never overwrite each other.

import { STORES, appendInTransaction, inTransaction, readMeta } from '../../store';
import type { JournalInput, LocalStore, WriteTransaction } from '../../store';
import { INVITATIONS_KEY, readInvitationList } from './invitations';
import type { Invitation } from './invitations';

/** Pulled changes not applied yet, in arrival order (also the ones kept after a failed application). */
export const PULLED_QUEUE_KEY = 'mutations_wifi_recues';

export async function readInvitations(store: LocalStore): Promise<Invitation[] | undefined> {
  return readInvitationList(await readMeta(store, INVITATIONS_KEY));
}

export async function invitationsIn(tx: WriteTransaction): Promise<Invitation[] | undefined> {
  const entry = (await tx.objectStore(STORES.meta).get(INVITATIONS_KEY)) as { valeur?: unknown } | undefined;
  return readInvitationList(entry?.valeur);
}

export async function writeInvitationsIn(tx: WriteTransaction, list: readonly Invitation[]): Promise<void> {
  await tx.objectStore(STORES.meta).put({ cle: INVITATIONS_KEY, valeur: list });
}

export interface ListChange<T> {
  readonly invitations: Invitation[];
  readonly journal?: readonly JournalInput[];
  readonly result: T;
}

/**
 * Reads the stored list (`fallback` when none is stored), lets `change` decide, then writes the list and
 * the journal entries it asks for, all in one transaction. A `change` returning undefined writes nothing.
 */
export async function updateInvitations<T>(
  store: LocalStore,
  fallback: readonly Invitation[],
  change: (list: Invitation[]) => ListChange<T> | undefined,
): Promise<ListChange<T> | undefined> {
  return inTransaction(store, [STORES.meta, STORES.journal], async (tx) => {
    const decided = change((await invitationsIn(tx)) ?? [...fallback]);
    if (!decided) return undefined;
    await writeInvitationsIn(tx, decided.invitations);
    for (const entry of decided.journal ?? []) await appendInTransaction(store, tx, entry);
    return decided;
  });
}

export async function readPulledQueue(store: LocalStore): Promise<unknown[]> {
  const stored = await readMeta(store, PULLED_QUEUE_KEY);
  return Array.isArray(stored) ? stored : [];
}

/** Stores the queue and journals the changes dropped from it, together. */
export async function writePulledQueue(
  store: LocalStore,
  queue: readonly unknown[],
  journal: readonly JournalInput[],
): Promise<void> {
  await inTransaction(store, [STORES.meta, STORES.journal], async (tx) => {
    await tx.objectStore(STORES.meta).put({ cle: PULLED_QUEUE_KEY, valeur: queue });
    for (const entry of journal) await appendInTransaction(store, tx, entry);
  });
}
