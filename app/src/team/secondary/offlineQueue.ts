// The offline queue: changes made while the owner's device could not be reached, kept on this device
// (they survive a restart of the browser) and sent again, in order, when it answers.

import { deviceStorage } from '../../platform/storage';
import type { SafeStorage } from '../../platform/storage';
import { isMutation } from './mutation';
import type { Mutation } from './mutation';

export const OFFLINE_QUEUE_KEY = 'korvel-wifi-offline-queue';

/** Unreadable content counts as an empty queue; an element that is not a mutation is left out. */
export function readQueue(storage: SafeStorage = deviceStorage()): Mutation[] {
  const stored = storage.readJson(OFFLINE_QUEUE_KEY);
  return Array.isArray(stored) ? stored.filter(isMutation) : [];
}

/** A refused write leaves the queue in memory for the rest of the run. */
export function writeQueue(queue: readonly Mutation[], storage: SafeStorage = deviceStorage()): void {
  if (queue.length === 0) storage.remove(OFFLINE_QUEUE_KEY);
  else storage.write(OFFLINE_QUEUE_KEY, JSON.stringify(queue));
}

/** The same operation queued twice is sent once: the newer one replaces it and goes last. */
export function enqueue(queue: readonly Mutation[], mutation: Mutation): Mutation[] {
  return [...queue.filter((queued) => queued.op_uuid !== mutation.op_uuid), mutation];
}
