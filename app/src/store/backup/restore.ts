// Restoring a backup's payload: every module table the payload holds, the organisation identity and the
// journal entry change in ONE transaction, so a failure part-way (storage full, a record the store
// refuses) leaves every table as it was instead of an emptied one.

import { catalogue } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';
import { writeRecordsAsIsInTransaction } from '../access';
import { inTransaction } from '../database';
import type { LocalStore } from '../database';
import { appendInTransaction } from '../journal/journal';
import { STORES } from '../schema';
import type { StoredRecord } from '../types';
import { STRUCTURE_MEMBER } from './payload';

export interface RestoreResult {
  modules: number;
  fiches: number;
  /** The payload's identity, when it held one: it replaced the stored identity as a whole. */
  structure?: Record<string, unknown>;
}

function plainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Replaces each module table whose member is a list in the payload with that list, exactly as it is
 * (no stamping, no journal entry per record, tombstones untouched); a module without such a member keeps
 * its records. Accounts, journal, training progress and markers are not touched; one
 * "RESTAURATION_SAUVEGARDE" entry is appended. `application` and `exporte_le` are not read.
 */
export async function restorePayload(
  store: LocalStore,
  payload: Readonly<Record<string, unknown>>,
  user: string,
  modules: readonly ModuleDefinition[] = catalogue,
): Promise<RestoreResult> {
  const restored = modules.flatMap((module) => {
    const list = payload[module.table];
    return Array.isArray(list) ? [{ table: module.table, records: list as StoredRecord[] }] : [];
  });
  const structure = payload[STRUCTURE_MEMBER];
  const fiches = restored.reduce((total, { records }) => total + records.length, 0);
  const storeNames = [...restored.map(({ table }) => table), STORES.parametres, STORES.journal];
  await inTransaction(store, storeNames, async (tx) => {
    for (const { table, records } of restored) {
      await writeRecordsAsIsInTransaction(tx, table, records, { replaceAll: true });
    }
    if (plainObject(structure)) {
      await tx.objectStore(STORES.parametres).put({ cle: STRUCTURE_MEMBER, valeur: structure });
    }
    await appendInTransaction(store, tx, {
      utilisateur: user,
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: `tables=${restored.length};lignes=${fiches}`,
    });
  });
  return plainObject(structure)
    ? { modules: restored.length, fiches, structure }
    : { modules: restored.length, fiches };
}
