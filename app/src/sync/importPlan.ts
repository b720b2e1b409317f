// What importing a package does to one table, decided before anything is written: each package record
// is added, replaces the stored one, becomes a conflict, or is ignored, by its version.

import type { StoredRecord } from '../store';

export interface TablePlan {
  readonly added: StoredRecord[];
  readonly replaced: StoredRecord[];
  readonly conflicts: { readonly local: StoredRecord; readonly distant: StoredRecord }[];
}

function versionOf(record: StoredRecord): number {
  const version = Number(record.version_enregistrement);
  return Number.isFinite(version) ? version : 0;
}

/**
 * The record as compared between devices: the instant and operation of the last write say nothing
 * about the content. Members keep their own order, so the same values set in another order differ.
 */
export function comparableText(record: StoredRecord): string {
  return JSON.stringify({ ...record, modifie_le: '', op_uuid: '' });
}

/** Compares a table's package records with every record stored in it, training records included. */
export function planTableImport(
  packageRecords: readonly StoredRecord[],
  stored: readonly StoredRecord[],
): TablePlan {
  const byId = new Map(stored.map((record) => [record.id, record]));
  const plan: TablePlan = { added: [], replaced: [], conflicts: [] };
  for (const distant of packageRecords) {
    const local = byId.get(distant.id);
    if (!local) plan.added.push(distant);
    else if (versionOf(distant) > versionOf(local)) plan.replaced.push(distant);
    else if (versionOf(distant) === versionOf(local)) {
      if (comparableText(distant) !== comparableText(local)) plan.conflicts.push({ local, distant });
    }
  }
  return plan;
}
