// The synchronisation package: one device's business records (training records left out) and its whole
// tombstone list, as plain JSON another device can import. Member order is part of the file's form.

import type { StoredRecord, Tombstone } from '../store';

export const PACKAGE_FORMAT_VERSION = 1;
export const PACKAGE_MEDIA_TYPE = 'application/json';

export interface SyncPackage {
  readonly version_format: number;
  readonly appareil_emetteur: string;
  readonly genere_le: string;
  /** One member per module table, in catalogue order. */
  readonly tables: Readonly<Record<string, readonly StoredRecord[]>>;
  readonly tombstones: readonly Tombstone[];
}

export interface PackageSource {
  /** Each module table whole, in catalogue order. */
  readonly tables: readonly { readonly table: string; readonly records: readonly StoredRecord[] }[];
  readonly tombstones: readonly Tombstone[];
  readonly appareil: string;
  readonly genereLe: Date;
}

/** Training records are practice: they never leave the device. Samples do. */
function shared(records: readonly StoredRecord[]): StoredRecord[] {
  return records.filter((record) => record.est_formation !== true);
}

export function buildPackage(source: PackageSource): SyncPackage {
  const tables: Record<string, readonly StoredRecord[]> = {};
  for (const { table, records } of source.tables) tables[table] = shared(records);
  return {
    version_format: PACKAGE_FORMAT_VERSION,
    appareil_emetteur: source.appareil,
    genere_le: source.genereLe.toISOString(),
    tables,
    tombstones: source.tombstones,
  };
}

export function packageText(paquet: SyncPackage): string {
  return JSON.stringify(paquet, null, 2);
}

/** "sync-qvx-1796131843977.json": the product code and the export instant in milliseconds. */
export function packageFileName(codeCourt: string, genereLe: Date): string {
  return `sync-${codeCourt.toLowerCase()}-${genereLe.getTime()}.json`;
}
