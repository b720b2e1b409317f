// The offline queue: changes made while the owner's device could not be reached, kept on this device
// (they survive a restart of the browser) and sent again, in order, when it answers. A phone may be
// shared: each change is kept with the account that made it and only that account's session sends it,
// so a change is never replayed under someone else's name.

import { deviceStorage } from '../../platform/storage';
import type { SafeStorage } from '../../platform/storage';
import { isMutation } from './mutation';
import type { Mutation } from './mutation';

export const OFFLINE_QUEUE_KEY = 'korvel-wifi-offline-queue';

/** The member of a queued change naming the account (`id`) that made it. */
export const QUEUE_ACCOUNT_MEMBER = 'compte_id';

type Queued = Mutation & { readonly [QUEUE_ACCOUNT_MEMBER]?: unknown };

/** Unreadable content counts as an empty queue; an element that is not a mutation is left out. */
function readStored(storage: SafeStorage): Queued[] {
  const stored = storage.readJson(OFFLINE_QUEUE_KEY);
  return Array.isArray(stored) ? stored.filter(isMutation) : [];
}

/** The mutation as it is sent: the owner's device learns the author from the session, not from this. */
function untagged(queued: Queued): Mutation {
  const mutation: Record<string, unknown> = { ...queued };
  delete mutation[QUEUE_ACCOUNT_MEMBER];
  return mutation as Mutation;
}

/** The account's changes, in order. Changes kept without an account belong to no one and never leave. */
export function readQueue(accountId: string, storage: SafeStorage = deviceStorage()): Mutation[] {
  if (accountId === '') return [];
  return readStored(storage)
    .filter((queued) => queued[QUEUE_ACCOUNT_MEMBER] === accountId)
    .map(untagged);
}

/**
 * Replaces the account's changes by `queue`, leaving those of other accounts as stored (read again
 * now: another tab may have queued some meanwhile). A refused write leaves the queue in memory for the
 * rest of the run.
 */
export function writeQueue(
  accountId: string,
  queue: readonly Mutation[],
  storage: SafeStorage = deviceStorage(),
): void {
  const others = readStored(storage).filter((queued) => queued[QUEUE_ACCOUNT_MEMBER] !== accountId);
  const all = [...others, ...queue.map((mutation) => ({ ...mutation, [QUEUE_ACCOUNT_MEMBER]: accountId }))];
  if (all.length === 0) storage.remove(OFFLINE_QUEUE_KEY);
  else storage.write(OFFLINE_QUEUE_KEY, JSON.stringify(all));
}

/** The same operation queued twice is sent once: the newer one replaces it and goes last. */
export function enqueue(queue: readonly Mutation[], mutation: Mutation): Mutation[] {
  return [...queue.filter((queued) => queued.op_uuid !== mutation.op_uuid), mutation];
}
