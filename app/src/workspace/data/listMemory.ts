// Search, filter, sort and scroll position of each module's list, kept while the application runs so
// that coming back to a module finds the list as it was left. Never stored on disk.

import type { ModuleDefinition, SortDirection } from '../../catalogue';
import { ALL_STATUSES } from '../rules/visibleList';

export interface ListMemory {
  readonly recherche: string;
  readonly filtreStatut: string;
  readonly triColonne: string | null;
  readonly triSens: SortDirection;
  readonly scrollY: number;
}

export function defaultListMemory(module: ModuleDefinition): ListMemory {
  return {
    recherche: '',
    filtreStatut: ALL_STATUSES,
    triColonne: module.triDefaut?.colonne ?? null,
    triSens: module.triDefaut?.sens ?? 'desc',
    scrollY: 0,
  };
}

export interface ListMemoryStore {
  read(module: ModuleDefinition): ListMemory;
  write(moduleId: string, memory: ListMemory): void;
}

export function createListMemoryStore(): ListMemoryStore {
  const memories = new Map<string, ListMemory>();
  return {
    read: (module) => memories.get(module.id) ?? defaultListMemory(module),
    write: (moduleId, memory) => {
      memories.set(moduleId, memory);
    },
  };
}

/** The application's memory, shared by every workspace of the window. */
export const listMemory = createListMemoryStore();
