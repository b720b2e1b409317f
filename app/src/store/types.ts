// Shapes of what the local store holds. Stored field names are the stored names, exactly.

/** A business record: the module's field values plus the envelope every save stamps. */
export interface StoredRecord {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  cree_le: string;
  modifie_le: string;
  est_exemple?: boolean;
  est_formation: boolean;
  [cle: string]: unknown;
}

/** Values handed to a save: any field keys, envelope fields optional (most are ignored). */
export type RecordInput = Readonly<Record<string, unknown>>;

/** One deletion, kept so that other devices can repeat it. */
export interface Tombstone {
  table: string;
  id: string;
  deleted_at: string;
  deleted_by: string;
}

/** The four values an action gives to the journal. */
export interface JournalInput {
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
}

export interface JournalEntry extends JournalInput {
  id: string;
  horodatage: string;
  hash_precedent: string;
  hash_courant: string;
}

export interface ChainVerification {
  intact: boolean;
  total: number;
  /** Position, from 0 in journal order, of the first entry that breaks the chain. */
  anomalieIndex?: number;
}

/** An entry of the `parametres` or `meta` stores. */
export interface KeyedEntry {
  cle: string;
  valeur: unknown;
}
