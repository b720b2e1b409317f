// Test support: an in-memory preference storage, optionally failing on writes.

import type { PreferenceStorage } from './preferenceStorage';

export interface MemoryStorage extends PreferenceStorage {
  readonly entries: Map<string, string>;
}

export function memoryStorage(
  initial: Record<string, string> = {},
  options: { failWrites?: boolean } = {},
): MemoryStorage {
  const entries = new Map(Object.entries(initial));
  return {
    entries,
    getItem: (key) => entries.get(key) ?? null,
    setItem: (key, value) => {
      if (options.failWrites) throw new Error('QuotaExceededError');
      entries.set(key, value);
    },
    removeItem: (key) => {
      entries.delete(key);
    },
  };
}
