// Loading and clearing the catalogue's sample records. Each run writes one journal entry for the
// whole run and touches no tombstone; neither is one transaction.

import { catalogue, computeCalculatedFields } from '../../catalogue';
import type { ModuleDefinition, RecordValues } from '../../catalogue';
import { currentInstant } from '../../platform/instant';
import { inTransaction } from '../database';
import type { LocalStore } from '../database';
import { appendEntry } from '../journal/journal';
import { deleteRecordsIn, putRecordIn } from '../lists/tableWrites';
import type { StoredRecord } from '../types';

/** "ex-" + module id + "-" + position from 1, e.g. ex-module3-2. */
export function sampleId(moduleId: string, position: number): string {
  return `ex-${moduleId}-${position}`;
}

/** The sample at this position (from 1) of the module, as loading the samples stores it at this instant. */
export function sampleRecord(
  module: ModuleDefinition,
  sample: RecordValues,
  position: number,
  instant: string,
): StoredRecord {
  const id = sampleId(module.id, position);
  return {
    ...computeCalculatedFields(module, sample),
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: true,
    est_formation: false,
  };
}

/** Writes every sample whose identifier is not stored yet, whatever the stored record holds. */
export async function loadSamples(store: LocalStore, user: string): Promise<number> {
  const now = currentInstant(store.clock);
  let written = 0;
  for (const module of catalogue) {
    written += await inTransaction(store, [module.table], async (tx) => {
      const records = tx.objectStore(module.table);
      let count = 0;
      for (const [index, sample] of module.exemples.entries()) {
        if ((await records.getKey(sampleId(module.id, index + 1))) !== undefined) continue;
        await putRecordIn(tx, module.table, sampleRecord(module, sample, index + 1, now));
        count += 1;
      }
      return count;
    });
  }
  await appendEntry(store, {
    utilisateur: user,
    action: 'GENERATION_EXEMPLES',
    cible: 'tous_modules',
    details: `nb=${written}`,
  });
  return written;
}

/** Removes the records whose `est_exemple` is exactly on, training ones included. */
export async function clearSamples(store: LocalStore, user: string): Promise<number> {
  let removed = 0;
  for (const module of catalogue) {
    removed += await inTransaction(store, [module.table], async (tx) => {
      const samples = ((await tx.objectStore(module.table).getAll()) as StoredRecord[]).filter(
        (record) => record.est_exemple === true,
      );
      await deleteRecordsIn(
        tx,
        module.table,
        samples.map((sample) => sample.id),
      );
      return samples.length;
    });
  }
  await appendEntry(store, {
    utilisateur: user,
    action: 'EFFACEMENT_EXEMPLES',
    cible: 'tous_modules',
    details: `nb=${removed}`,
  });
  return removed;
}
