// A new record being typed survives leaving the form: its values are kept per device and per module,
// apart for training, until a new record of that module is saved.

export interface PreferenceStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export function draftKey(moduleId: string, training: boolean): string {
  return `korvel-draft-${moduleId}-${training ? 'form' : 'op'}`;
}

/** The device's storage, or none where the browser refuses it (private modes, blocked storage). */
export function deviceStorage(): PreferenceStorage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The stored draft, or none when it is absent or unreadable. */
export function readDraft(
  storage: PreferenceStorage | undefined,
  moduleId: string,
  training: boolean,
): Record<string, unknown> | undefined {
  try {
    const text = storage?.getItem(draftKey(moduleId, training));
    if (!text) return undefined;
    const parsed: unknown = JSON.parse(text);
    return isPlainObject(parsed) ? parsed : undefined;
  } catch {
    return undefined;
  }
}

/** Best effort: a full or blocked storage must never stop the typing. */
export function writeDraft(
  storage: PreferenceStorage | undefined,
  moduleId: string,
  training: boolean,
  values: Readonly<Record<string, unknown>>,
): void {
  try {
    storage?.setItem(draftKey(moduleId, training), JSON.stringify(values));
  } catch {
    // the draft is a convenience; the values stay in the form
  }
}

export function removeDraft(
  storage: PreferenceStorage | undefined,
  moduleId: string,
  training: boolean,
): void {
  try {
    storage?.removeItem(draftKey(moduleId, training));
  } catch {
    // an old draft left behind only pre-fills the next new record
  }
}
