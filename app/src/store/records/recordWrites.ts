// Saving one business record and deleting several: each is one transaction over the module table,
// the journal and `meta`, so the record, the tombstones and the journal entry change together or not.

import { currentInstant } from '../../platform/instant';
import { newUuid } from '../../platform/random';
import { inTransaction } from '../database';
import type { LocalStore } from '../database';
import { appendInTransaction } from '../journal/journal';
import { deleteRecordsIn, putRecordIn } from '../lists/tableWrites';
import { STORES, requireModuleTable } from '../schema';
import type { RecordInput, StoredRecord, Tombstone } from '../types';
import { layTombstones, withoutRecord } from './tombstoneList';
import { readTombstonesIn, writeTombstonesIn } from './tombstones';

function givenText(value: unknown): string | undefined {
  if (value === undefined || value === null) return undefined;
  const text = String(value);
  return text === '' ? undefined : text;
}

/**
 * The record changed since the writer read it (someone else saved it meanwhile): nothing was written,
 * and the writer decides between its version and `stored`.
 */
export class VersionConflictError extends Error {
  constructor(readonly stored: StoredRecord) {
    super(`La fiche ${String(stored.id)} a été modifiée ailleurs.`);
    this.name = 'VersionConflictError';
  }
}

/** A stored record's version as a version check reads it: 1 when it has no whole number. */
function storedVersion(stored: StoredRecord): number {
  const version = stored.version_enregistrement;
  return Number.isSafeInteger(version) ? version : 1;
}

function nextVersion(stored: StoredRecord | undefined): number {
  const current = Number(stored?.version_enregistrement ?? Number.NaN);
  return Number.isFinite(current) ? current + 1 : 1;
}

/**
 * Stamps the envelope and writes the record; outside training mode also revives it for
 * synchronisation (drops its tombstones) and journals "CREATION" or "MODIFICATION". The same
 * `op_uuid` applied twice writes nothing the second time and returns the stored record. With
 * `baseVersion` (the version the writer started from), a stored record of a later version is left as
 * it is and the save rejects with `VersionConflictError`.
 */
export async function saveRecord(
  store: LocalStore,
  table: string,
  values: RecordInput,
  user: string,
  training = false,
  baseVersion?: number,
): Promise<StoredRecord> {
  requireModuleTable(table);
  const now = currentInstant(store.clock);
  const id = givenText(values.id) ?? newUuid(store.random);
  const opUuid = givenText(values.op_uuid) ?? newUuid(store.random);

  return inTransaction(store, [table, STORES.journal, STORES.meta], async (tx) => {
    const records = tx.objectStore(table);
    const stored = (await records.get(id)) as StoredRecord | undefined;
    if (stored && stored.op_uuid === opUuid) return stored;
    if (stored && baseVersion !== undefined && baseVersion < storedVersion(stored)) {
      throw new VersionConflictError(stored);
    }

    const version = nextVersion(stored);
    const record: StoredRecord = {
      ...stored,
      ...values,
      id,
      op_uuid: opUuid,
      version_enregistrement: version,
      cree_le: stored?.cree_le ?? now,
      modifie_le: now,
      est_formation: training,
    };
    await putRecordIn(tx, table, record);
    if (training) return record;

    const tombstones = await readTombstonesIn(tx);
    const revived = withoutRecord(tombstones, table, id);
    if (revived.length !== tombstones.length) await writeTombstonesIn(tx, revived);

    await appendInTransaction(store, tx, {
      utilisateur: user,
      action: stored ? 'MODIFICATION' : 'CREATION',
      cible: `${table}:${id}`,
      details: `version=${version}`,
    });
    return record;
  });
}

/**
 * Deletes the listed records (unknown identifiers are ignored), records a tombstone for every listed
 * identifier and journals the batch. Returns the number of identifiers given.
 */
export async function deleteRecords(
  store: LocalStore,
  table: string,
  ids: readonly unknown[],
  user: string,
): Promise<number> {
  if (ids.length === 0) return 0;
  requireModuleTable(table);
  const now = currentInstant(store.clock);
  const keys = ids.map((id) => String(id));

  return inTransaction(store, [table, STORES.journal, STORES.meta], async (tx) => {
    await deleteRecordsIn(tx, table, keys);

    const deletions = keys.map((id): Tombstone => ({ table, id, deleted_at: now, deleted_by: user }));
    await writeTombstonesIn(tx, layTombstones(await readTombstonesIn(tx), deletions));

    await appendInTransaction(store, tx, {
      utilisateur: user,
      action: 'SUPPRESSION_GROUPEE',
      cible: table,
      details: `nb=${ids.length}`,
    });
    return ids.length;
  });
}
