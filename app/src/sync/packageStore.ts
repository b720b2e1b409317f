// Exporting and importing packages against the local store, and settling a package's conflicts. The
// rules are in syncPackage.ts and importPlan.ts; this only reads and writes, through the store's own
// write functions.

import { application, catalogue } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';
import { newUuid } from '../platform/random';
import { currentInstant } from '../platform/instant';
import {
  STORES,
  TOMBSTONES_KEY,
  appendInTransaction,
  applyTombstones,
  inTransaction,
  writeRecordsAsIsInTransaction,
} from '../store';
import type { KeyedEntry, LocalStore, StoredRecord, Tombstone } from '../store';
import { versionOf } from '../team/conflicts';
import type { ChoixConflit, Conflit } from '../team/conflicts';
import { planTableImport } from './importPlan';
import { buildPackage, packageFileName, packageText } from './syncPackage';

export interface ExportedPackage {
  readonly nomFichier: string;
  readonly texte: string;
  readonly tombstones: number;
}

/** Reads every module table and the tombstone list in one read transaction: one consistent picture. */
export async function exportPackage(
  store: LocalStore,
  appareil: string,
  modules: readonly ModuleDefinition[] = catalogue,
): Promise<ExportedPackage> {
  const genereLe = store.clock.now();
  const tables = modules.map((module) => module.table);
  const tx = store.db.transaction([...tables, STORES.meta], 'readonly');
  const [marker, ...lists] = await Promise.all([
    tx.objectStore(STORES.meta).get(TOMBSTONES_KEY) as Promise<KeyedEntry | undefined>,
    ...tables.map((table) => tx.objectStore(table).getAll() as Promise<StoredRecord[]>),
  ]);
  await tx.done;
  // The list exactly as stored; a damaged marker (not a list) travels as an empty list.
  const tombstones = Array.isArray(marker?.valeur) ? (marker.valeur as Tombstone[]) : [];
  const paquet = buildPackage({
    tables: tables.map((table, index) => ({ table, records: lists[index] ?? [] })),
    tombstones,
    appareil,
    genereLe,
  });
  return {
    nomFichier: packageFileName(application.codeCourt, genereLe),
    texte: packageText(paquet),
    tombstones: tombstones.length,
  };
}

export interface ImportResult {
  readonly ajoutes: number;
  readonly misAJour: number;
  readonly supprimes: number;
  readonly conflits: Conflit[];
}

function memberOf(value: unknown, key: string): unknown {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)[key]
    : undefined;
}

/**
 * Applies a package's text: its deletions first, then table by table the additions and replacements.
 * Not one transaction: a failure part-way keeps what was already applied. Throws on text that is not
 * JSON and on any store failure.
 */
export async function importPackage(
  store: LocalStore,
  texte: string,
  user: string,
  modules: readonly ModuleDefinition[] = catalogue,
): Promise<ImportResult> {
  const paquet: unknown = JSON.parse(texte);
  const tombstones = memberOf(paquet, 'tombstones');
  const supprimes = Array.isArray(tombstones) ? await applyTombstones(store, tombstones, user) : 0;

  const tables = memberOf(paquet, 'tables');
  let ajoutes = 0;
  let misAJour = 0;
  const conflits: Conflit[] = [];
  for (const { table } of modules) {
    const records = memberOf(tables, table);
    if (!Array.isArray(records)) continue;
    // Read, compare and write in one transaction, so a save landing meanwhile is never overwritten
    // with an older version.
    const plan = await inTransaction(store, [table], async (tx) => {
      const stored = (await tx.objectStore(table).getAll()) as StoredRecord[];
      const tablePlan = planTableImport(records as StoredRecord[], stored);
      await writeRecordsAsIsInTransaction(tx, table, [...tablePlan.added, ...tablePlan.replaced]);
      return tablePlan;
    });
    ajoutes += plan.added.length;
    misAJour += plan.replaced.length;
    for (const { local, distant } of plan.conflicts) {
      conflits.push({ id: local.id, table, local, distant, source: 'paquet' });
    }
  }
  return { ajoutes, misAJour, supprimes, conflits };
}

export interface Resolution {
  readonly record: StoredRecord;
  readonly version: number;
}

/**
 * Writes the kept version above both versions, as a new operation, and journals the decision in the
 * same transaction.
 */
export async function resolvePackageConflict(
  store: LocalStore,
  conflit: Conflit,
  choix: ChoixConflit,
  user: string,
): Promise<Resolution> {
  const version = Math.max(versionOf(conflit.local), versionOf(conflit.distant)) + 1;
  const kept = choix === 'local' ? conflit.local : conflit.distant;
  const record: StoredRecord = {
    ...kept,
    version_enregistrement: version,
    op_uuid: newUuid(store.random),
    modifie_le: currentInstant(store.clock),
  };
  await inTransaction(store, [conflit.table, STORES.journal], async (tx) => {
    await writeRecordsAsIsInTransaction(tx, conflit.table, [record]);
    await appendInTransaction(store, tx, {
      utilisateur: user,
      action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
      cible: `${conflit.table}:${conflit.id}`,
      details: `version=${version}`,
    });
  });
  return { record, version };
}
