// A new record being typed survives leaving the form: its values are kept per device and per module,
// apart for training, until a new record of that module is saved.

import type { SafeStorage } from '../../../platform/storage';

export function draftKey(moduleId: string, training: boolean): string {
  return `korvel-draft-${moduleId}-${training ? 'form' : 'op'}`;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The stored draft, or none when it is absent or unreadable. */
export function readDraft(
  storage: SafeStorage,
  moduleId: string,
  training: boolean,
): Record<string, unknown> | undefined {
  const stored = storage.readJson(draftKey(moduleId, training));
  return isPlainObject(stored) ? stored : undefined;
}

/** Best effort: a full or blocked storage only loses the draft, never the typing. */
export function writeDraft(
  storage: SafeStorage,
  moduleId: string,
  training: boolean,
  values: Readonly<Record<string, unknown>>,
): void {
  storage.write(draftKey(moduleId, training), JSON.stringify(values));
}

export function removeDraft(storage: SafeStorage, moduleId: string, training: boolean): void {
  storage.remove(draftKey(moduleId, training));
}
