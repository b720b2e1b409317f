// The stack of places to return to. Only the 40 most recent are kept, and leaving a place for itself
// (opening the module already shown) never grows the stack.

import type { ScreenKey } from './screens';

export interface HistoryEntry {
  readonly ecran: ScreenKey;
  /** Present only on `module` entries. */
  readonly moduleId?: string;
}

export const HISTORY_LIMIT = 40;

export function sameEntry(a: HistoryEntry, b: HistoryEntry): boolean {
  return a.ecran === b.ecran && (a.moduleId ?? '') === (b.moduleId ?? '');
}

/** The entry describing where the shell stands now. */
export function entryOf(ecran: ScreenKey, moduleId: string): HistoryEntry {
  return ecran === 'module' ? { ecran, moduleId } : { ecran };
}

export function pushHistory(
  stack: readonly HistoryEntry[],
  current: HistoryEntry,
  target: HistoryEntry,
): HistoryEntry[] {
  if (sameEntry(current, target)) return [...stack];
  const grown = [...stack, current];
  return grown.length > HISTORY_LIMIT ? grown.slice(grown.length - HISTORY_LIMIT) : grown;
}

export interface Pop {
  readonly precedent: HistoryEntry;
  readonly historique: HistoryEntry[];
}

/** Where Back leads: the last entry, else home from anywhere but home; undefined when nowhere. */
export function popHistory(stack: readonly HistoryEntry[], ecran: ScreenKey): Pop | undefined {
  const last = stack[stack.length - 1];
  if (last) return { precedent: last, historique: stack.slice(0, -1) };
  if (ecran !== 'accueil') return { precedent: { ecran: 'accueil' }, historique: [] };
  return undefined;
}
