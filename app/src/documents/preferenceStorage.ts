// Per-device preference texts. Reads that fail count as "nothing stored" and failed writes are ignored:
// a preference must never stop a screen (private browsing, full quota, storage disabled).

export interface PreferenceStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

function deviceStorage(): PreferenceStorage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export function readPreference(key: string, storage = deviceStorage()): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writePreference(key: string, value: string, storage = deviceStorage()): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // Ignored: the on-screen state keeps the value for the rest of the run.
  }
}

export function removePreference(key: string, storage = deviceStorage()): void {
  try {
    storage?.removeItem(key);
  } catch {
    // Ignored, as for writes.
  }
}

/** The stored text parsed as JSON; undefined when absent or unreadable. */
export function readJsonPreference(key: string, storage = deviceStorage()): unknown {
  const text = readPreference(key, storage);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
