// Test support: the catalogue's samples as stored records, and plain records of a module.

import { findModule } from '../catalogue';
import { sampleRecord } from '../store';
import type { StoredRecord } from '../store';

export const SAMPLE_INSTANT = '2026-11-29T08:00:00.000Z';

/** The module's samples as load samples stores them: ids ex-<module>-<n>, all stamped at one instant. */
export function sampleRecords(moduleId: string, instant = SAMPLE_INSTANT): StoredRecord[] {
  const module = findModule(moduleId);
  return module.exemples.map((sample, index) => sampleRecord(module, sample, index + 1, instant));
}

/** A user record with the given values and modification instant. */
export function realRecord(
  id: string,
  modifieLe: string,
  valeurs: Record<string, unknown> = {},
): StoredRecord {
  return {
    ...valeurs,
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: modifieLe,
    modifie_le: modifieLe,
    est_exemple: false,
    est_formation: false,
  };
}
