// The comparison the conflict dialog shows: one row per field present in either version, the envelope
// left out, with the rows whose values differ marked.

import { findModuleByTable } from '../../catalogue';
import type { StoredRecord } from '../../store';
import type { Conflit } from './types';

const ENVELOPE = new Set([
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
]);

export interface LigneConflit {
  readonly cle: string;
  readonly libelle: string;
  readonly local: string;
  readonly distant: string;
  readonly differe: boolean;
}

const MISSING = '—';

function shown(record: StoredRecord, key: string): string {
  if (!Object.hasOwn(record, key)) return MISSING;
  const value = record[key];
  // A form writes an untouched field as "": it is as missing as a key the other side never had.
  if (value === undefined || value === null || value === '') return MISSING;
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/** A version's `version_enregistrement`, 1 when missing or not a whole number. */
export function versionOf(record: StoredRecord): number {
  const version = record.version_enregistrement;
  return Number.isSafeInteger(version) ? version : 1;
}

export function conflictRows(conflit: Conflit): LigneConflit[] {
  const champs = findModuleByTable(conflit.table)?.champs ?? [];
  const keys = [...new Set([...Object.keys(conflit.local), ...Object.keys(conflit.distant)])].filter(
    (key) => !ENVELOPE.has(key),
  );
  return keys.map((cle) => {
    const local = shown(conflit.local, cle);
    const distant = shown(conflit.distant, cle);
    return {
      cle,
      libelle: champs.find((champ) => champ.cle === cle)?.libelle ?? cle,
      local,
      distant,
      differe: local !== distant,
    };
  });
}

/** "Conflit de synchronisation (2 restants)". */
export function conflictTitle(count: number): string {
  return `Conflit de synchronisation (${count} restant${count > 1 ? 's' : ''})`;
}

export function moduleName(table: string): string {
  return findModuleByTable(table)?.nom ?? table;
}
