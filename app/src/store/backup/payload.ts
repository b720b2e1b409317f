// The plain content of a backup: the application identifier, the export instant, the organisation
// identity and every record of each module table, in catalogue order, exactly as stored.

import { application, catalogue } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';
import { currentInstant } from '../../platform/instant';
import type { LocalStore } from '../database';
import type { StoredRecord } from '../types';

/** The payload member, and the `parametres` entry, that hold the organisation identity. */
export const STRUCTURE_MEMBER = 'structure';

/** Member order is part of the format: `application`, `exporte_le`, `structure`, then one per table. */
export interface BackupPayload {
  application: string;
  exporte_le: string;
  structure: unknown;
  [table: string]: unknown;
}

/**
 * Reads every module table whole in one read transaction, so the backup is one consistent picture even
 * when a write lands meanwhile.
 */
export async function buildPayload(
  store: LocalStore,
  structure: unknown,
  modules: readonly ModuleDefinition[] = catalogue,
): Promise<BackupPayload> {
  const exporteLe = currentInstant(store.clock);
  const tables = modules.map((module) => module.table);
  const tx = store.db.transaction(tables, 'readonly');
  const lists = await Promise.all(tables.map((table) => tx.objectStore(table).getAll()));
  await tx.done;
  const payload: BackupPayload = {
    application: application.identifiantPaquet,
    exporte_le: exporteLe,
    structure,
  };
  tables.forEach((table, index) => {
    payload[table] = lists[index] as StoredRecord[];
  });
  return payload;
}
