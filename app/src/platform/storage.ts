// Per-device and per-window stored texts (preferences, drafts, the window's session). Storage may be
// missing, refuse access, be full or hold anything: a read that fails counts as "nothing stored" and a
// write that fails is ignored, so a preference never stops a screen.

/** The shape of the browser's Web Storage, which may throw on any call. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export interface SafeStorage {
  read(key: string): string | null;
  /** The stored text parsed as JSON; undefined when absent or unreadable. */
  readJson(key: string): unknown;
  write(key: string, value: string): void;
  remove(key: string): void;
}

/** Wraps a storage, asked for at every call so that one refused access fails only that call. */
export function safeStorage(source: () => KeyValueStorage | null | undefined): SafeStorage {
  const read = (key: string): string | null => {
    try {
      return source()?.getItem(key) ?? null;
    } catch {
      return null;
    }
  };
  return {
    read,
    readJson(key) {
      const text = read(key);
      if (text === null) return undefined;
      try {
        return JSON.parse(text) as unknown;
      } catch {
        return undefined;
      }
    },
    write(key, value) {
      try {
        source()?.setItem(key, value);
      } catch {
        // The screen keeps the value for the rest of the run.
      }
    },
    remove(key) {
      try {
        source()?.removeItem(key);
      } catch {
        // A storage that refuses a removal refused the write too.
      }
    },
  };
}

const device = safeStorage(() => globalThis.localStorage);
const perWindow = safeStorage(() => globalThis.sessionStorage);

/** Kept on this device across windows and restarts. */
export function deviceStorage(): SafeStorage {
  return device;
}

/** Kept by this window across reloads, gone when it closes. */
export function windowStorage(): SafeStorage {
  return perWindow;
}
