// The snapshot the owner hands to the sharing server: identity, accounts, invitations, the five module
// tables without training records, and the tombstones.

import { readAccounts, readIdentity } from '../../accounts';
import type { Account, OrganisationIdentity } from '../../accounts';
import { application, catalogue } from '../../catalogue';
import { readMeta, readTable, readTombstones } from '../../store';
import type { LocalStore, StoredRecord, Tombstone } from '../../store';
import { INVITATIONS_KEY, readInvitationList } from './invitations';
import type { Invitation } from './invitations';
import { layPulledChanges } from './pulledChanges';

export interface Snapshot {
  app_nom: string;
  app_version: string;
  identifiant_paquet: string;
  structure: OrganisationIdentity;
  comptes: Account[];
  invitations: Invitation[];
  tables: Record<string, StoredRecord[]>;
  tombstones: Tombstone[];
}

export async function readModuleTables(store: LocalStore): Promise<Record<string, StoredRecord[]>> {
  const tables: Record<string, StoredRecord[]> = {};
  for (const module of catalogue) {
    tables[module.table] = (await readTable(store, module.table)).filter(
      (record) => record.est_formation !== true,
    );
  }
  return tables;
}

/**
 * Reads everything the snapshot holds. `invitationsEnMemoire` stands in when no list is stored;
 * `enAttente` are pulled changes not yet applied to the store, laid over its tables.
 */
export async function buildSnapshot(
  store: LocalStore,
  invitationsEnMemoire: readonly Invitation[],
  enAttente: readonly unknown[] = [],
): Promise<Snapshot> {
  const tables = await readModuleTables(store);
  return {
    app_nom: application.nom,
    app_version: application.version,
    identifiant_paquet: application.identifiantPaquet,
    structure: await readIdentity(store),
    comptes: await readAccounts(store),
    invitations: readInvitationList(await readMeta(store, INVITATIONS_KEY)) ?? [...invitationsEnMemoire],
    tables: enAttente.length > 0 ? layPulledChanges(tables, enAttente) : tables,
    tombstones: await readTombstones(store),
  };
}
