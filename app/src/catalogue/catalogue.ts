// The ordered catalogue: its order is the order of menus, home cards, help, training and of the tables
// inside backups and synchronisation packages.

import { module1 } from './modules/module1';
import { module2 } from './modules/module2';
import { module3 } from './modules/module3';
import { module4 } from './modules/module4';
import { module5 } from './modules/module5';
import type { ModuleDefinition } from './types';

export const catalogue: readonly ModuleDefinition[] = [module1, module2, module3, module4, module5];

/** The module with this `id`; an unknown identifier gives the first module. */
export function findModule(id: string | null | undefined): ModuleDefinition {
  return catalogue.find((module) => module.id === id) ?? module1;
}

/** The module stored in this table, or undefined. */
export function findModuleByTable(table: string | null | undefined): ModuleDefinition | undefined {
  return catalogue.find((module) => module.table === table);
}

export function moduleTableNames(): string[] {
  return catalogue.map((module) => module.table);
}

/** Primary key of every module table. */
export const MODULE_TABLE_KEY = 'id';

/**
 * Secondary indexes of a module's table: the envelope fields then the first four list columns, empty
 * names dropped, each name at its first place only, and the primary key left out.
 */
export function moduleTableIndexes(module: ModuleDefinition): string[] {
  const candidates = [
    MODULE_TABLE_KEY,
    'cree_le',
    'est_exemple',
    'est_formation',
    ...module.colonnes.slice(0, 4),
  ];
  const unique = [...new Set(candidates.filter((name) => name !== ''))];
  return unique.filter((name) => name !== MODULE_TABLE_KEY);
}
