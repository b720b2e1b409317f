// Test support: stored texts in memory, optionally refusing reads or writes as a blocked or full
// browser storage does.

import { safeStorage } from './storage';
import type { SafeStorage } from './storage';

export interface MemoryStorage extends SafeStorage {
  readonly entries: Map<string, string>;
}

export function memoryStorage(
  initial: Record<string, string> = {},
  options: { failReads?: boolean; failWrites?: boolean } = {},
): MemoryStorage {
  const entries = new Map(Object.entries(initial));
  const refuse = (fails: boolean | undefined) => {
    if (fails) throw new Error('QuotaExceededError');
  };
  const storage = safeStorage(() => ({
    getItem: (key) => {
      refuse(options.failReads);
      return entries.get(key) ?? null;
    },
    setItem: (key, value) => {
      refuse(options.failWrites);
      entries.set(key, value);
    },
    removeItem: (key) => {
      refuse(options.failWrites);
      entries.delete(key);
    },
  }));
  return { ...storage, entries };
}
