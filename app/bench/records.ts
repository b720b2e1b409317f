// Realistic data for the benchmark: the catalogue's import-file samples, varied so that every record
// is distinct, and journal entries of the kind a busy office writes.

import { computeCalculatedFields, findModule, isoToDateText } from '../src/catalogue';
import { newUuid } from '../src/platform/random';
import type { JournalInput, StoredRecord, Tombstone } from '../src/store';

const dossiers = findModule('module1');
const DAY_MS = 86_400_000;
const USERS = ['proprietaire', 'agent.transit', 'caisse'];

export const DOSSIER_TABLE = dossiers.table;

function dateText(epochMs: number): string {
  return isoToDateText(new Date(epochMs).toISOString());
}

/** The values the form would save for the n-th import file (n from 0). */
export function dossierValues(n: number): Record<string, unknown> {
  const sample = dossiers.exemples[n % dossiers.exemples.length] ?? {};
  const arrival = Date.UTC(2026, 0, 1) + (n % 360) * DAY_MS;
  return computeCalculatedFields(dossiers, {
    ...sample,
    numero_dossier: `KTX-2026-${String(n + 1).padStart(5, '0')}`,
    date_arrivee: dateText(arrival),
    reference_bl: `${String(sample.reference_bl)}-${n}`,
    valeur_caf: Number(sample.valeur_caf) + (n % 97) * 125_000,
    date_franchise: dateText(arrival + 8 * DAY_MS),
    est_exemple: false,
  });
}

/** The n-th import file as a save would have stored it. */
export function storedDossier(n: number, instant: string): StoredRecord {
  return {
    ...dossierValues(n),
    id: newUuid(),
    op_uuid: newUuid(),
    version_enregistrement: 1 + (n % 4),
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
  };
}

/** The deletion of some other import file, as another device would send it. */
export function tombstone(instant: string): Tombstone {
  return { table: DOSSIER_TABLE, id: newUuid(), deleted_at: instant, deleted_by: 'agent.transit' };
}

/** Mostly changes to existing files, some creations, now and then a batch deletion. */
export function journalInput(n: number): JournalInput {
  const utilisateur = USERS[n % USERS.length] ?? 'proprietaire';
  if (n % 50 === 49) {
    return { utilisateur, action: 'SUPPRESSION_GROUPEE', cible: DOSSIER_TABLE, details: 'nb=2' };
  }
  const creation = n % 4 === 0;
  return {
    utilisateur,
    action: creation ? 'CREATION' : 'MODIFICATION',
    cible: `${DOSSIER_TABLE}:${newUuid()}`,
    details: `version=${creation ? 1 : 2 + (n % 7)}`,
  };
}
