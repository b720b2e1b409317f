// The account record as stored in `comptes`. Stored field names are the stored names, exactly.

/**
 * One account. `role` is kept as the text found in the store: an unknown value must still load (and is
 * treated as a reader), so it is not narrowed to the known roles here.
 */
export interface Account {
  id: string;
  /** Sign-in identifier: the owner's keeps its case, a collaborator's is lower-cased. */
  identifiant: string;
  nom_complet: string;
  role: string;
  /** Salt of both digests, 32 lower-case hex digits. */
  sel_hex: string;
  /** PBKDF2 digest of the 6-digit PIN, 64 lower-case hex digits. */
  pin_hash_hex: string;
  /** Collaborators only: digest of the password under the same salt. */
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  /** Collaborators only: the initial password and PIN still have to be replaced. */
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
}
