// What the next workspace of a module opens on, asked for by another screen just before it opens the
// module: one record to show, or the list searched for a text. Kept in memory only, like the list memory.

import type { ModuleDefinition } from '../../catalogue';
import { ALL_STATUSES } from '../rules/visibleList';
import { listMemory } from './listMemory';
import type { ListMemoryStore } from './listMemory';

const recordsToOpen = new Map<string, string>();

/** The next workspace of `moduleId` shows this record's view once its records are read. */
export function openRecordOnArrival(moduleId: string, recordId: string): void {
  recordsToOpen.set(moduleId, recordId);
}

export function recordAwaited(moduleId: string): string | null {
  return recordsToOpen.get(moduleId) ?? null;
}

/** Asked once: a later visit of the module shows its list again. */
export function recordShown(moduleId: string): void {
  recordsToOpen.delete(moduleId);
}

/** The next list of the module is searched for `texte`, every status shown, from its top. */
export function searchOnArrival(
  module: ModuleDefinition,
  texte: string,
  memory: ListMemoryStore = listMemory,
): void {
  memory.write(module.id, {
    ...memory.read(module),
    recherche: texte,
    filtreStatut: ALL_STATUSES,
    scrollY: 0,
  });
}
