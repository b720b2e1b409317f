// Test support: a fresh in-memory database per test and a clock the test moves by hand.

import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import type { Clock } from '../platform/instant';
import { openLocalStore } from './database';
import type { LocalStore, OpenOptions } from './database';

export interface ManualClock extends Clock {
  /** Moves the clock to this instant (earlier ones included). */
  set(epochMs: number): void;
}

/** Starts at `startMs` and advances by `stepMs` at each reading (0 keeps it frozen). */
export function manualClock(startMs = Date.UTC(2026, 10, 29, 8, 0, 0, 0), stepMs = 1): ManualClock {
  let current = startMs;
  return {
    now() {
      const reading = new Date(current);
      current += stepMs;
      return reading;
    },
    set(epochMs) {
      current = epochMs;
    },
  };
}

/** Opens the store over a brand-new, empty IndexedDB. */
export function openFreshStore(options: OpenOptions = {}): Promise<LocalStore> {
  globalThis.indexedDB = new IDBFactory();
  return openLocalStore({ clock: manualClock(), ...options });
}
