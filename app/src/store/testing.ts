// Test support: a fresh in-memory database per test and a clock the test moves by hand.

import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { steppingClock } from '../platform/steppingClock';
import type { SteppingClock } from '../platform/steppingClock';
import { openLocalStore } from './database';
import type { LocalStore, OpenOptions } from './database';

/** Starts at `startMs` and advances by `stepMs` at each reading (0 keeps it frozen). */
export function manualClock(startMs = Date.UTC(2026, 10, 29, 8, 0, 0, 0), stepMs = 1): SteppingClock {
  return steppingClock(startMs, stepMs);
}

/** Opens the store over a brand-new, empty IndexedDB. */
export function openFreshStore(options: OpenOptions = {}): Promise<LocalStore> {
  globalThis.indexedDB = new IDBFactory();
  return openLocalStore({ clock: manualClock(), ...options });
}
