// The database layout: fixed stores for accounts, settings, journal, markers and training, and one
// table per catalogue module. Versions 2 to 7 add the lists' side data (lists/listEntries.ts), the
// tables' counters (lists/counters.ts), the clients' balances (lists/clientBalances.ts) and a grouped
// copy of the records (lists/recordGroups.ts) beside them.

import { application, catalogue, moduleTableIndexes, MODULE_TABLE_KEY } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';

export const DATABASE_VERSION = 7;

export const STORES = {
  comptes: 'comptes',
  parametres: 'parametres',
  journal: 'journal',
  meta: 'meta',
  formation: 'formation',
} as const;

export interface StoreLayout {
  name: string;
  keyPath: string;
  indexes: string[];
}

/** "korvel_" + the application identifier with every character other than an ASCII letter or digit as "_". */
export function databaseName(identifiantPaquet: string = application.identifiantPaquet): string {
  return `korvel_${identifiantPaquet.replace(/[^A-Za-z0-9]/g, '_')}`;
}

export function storeLayouts(modules: readonly ModuleDefinition[] = catalogue): StoreLayout[] {
  return [
    { name: STORES.comptes, keyPath: 'id', indexes: ['identifiant', 'role', 'actif'] },
    { name: STORES.parametres, keyPath: 'cle', indexes: [] },
    { name: STORES.journal, keyPath: 'id', indexes: ['horodatage', 'action', 'cible'] },
    { name: STORES.meta, keyPath: 'cle', indexes: [] },
    { name: STORES.formation, keyPath: 'id', indexes: ['apprenant_id', 'module_id', 'etat'] },
    ...modules.map((module) => ({
      name: module.table,
      keyPath: MODULE_TABLE_KEY,
      indexes: moduleTableIndexes(module),
    })),
  ];
}

const moduleTables: ReadonlySet<string> = new Set(catalogue.map((module) => module.table));

export function isModuleTable(table: unknown): table is string {
  return typeof table === 'string' && moduleTables.has(table);
}

export class UnknownTableError extends Error {
  constructor(table: string) {
    super(`Table inconnue : ${table}`);
    this.name = 'UnknownTableError';
  }
}

/**
 * Record writes accept the module tables only: a team change names its table, and letting it name
 * `comptes`, `journal` or `meta` would let a collaborator rewrite accounts or the journal.
 */
export function requireModuleTable(table: string): void {
  if (!isModuleTable(table)) throw new UnknownTableError(table);
}
