// Reading and saving the organisation identity. A save and its journal entry form one transaction.

import { STORES, appendInTransaction, inTransaction, readParametre } from '../store';
import type { LocalStore } from '../store';
import { IDENTITY_KEY, identityFromStored } from './identity';
import type { OrganisationIdentity } from './identity';
import {
  IMAGE_IMPORTED_MESSAGE,
  IMAGE_READ_FAILED_MESSAGE,
  readFileAsDataUrl,
  withImportedImage,
} from './identityImages';
import type { IdentityImageRow } from './identityImages';

export const IDENTITY_SAVED_MESSAGE = 'Identité et préférences documentaires enregistrées.';

export async function readIdentity(store: LocalStore): Promise<OrganisationIdentity> {
  return identityFromStored(await readParametre(store, IDENTITY_KEY));
}

/**
 * Stores the identity as it stands, unsaved edits included, and journals `MAJ_PARAMETRES` under the
 * signed-in identifier (`proprietaire` when nobody is signed in). No field is checked: an empty company
 * name is stored as it is.
 */
export async function saveIdentity(
  store: LocalStore,
  identity: OrganisationIdentity,
  signedInIdentifiant: string | undefined,
): Promise<void> {
  const snapshot = structuredClone(identity);
  await inTransaction(store, [STORES.parametres, STORES.journal], async (tx) => {
    await tx.objectStore(STORES.parametres).put({ cle: IDENTITY_KEY, valeur: snapshot });
    await appendInTransaction(store, tx, {
      utilisateur: signedInIdentifiant ?? 'proprietaire',
      action: 'MAJ_PARAMETRES',
      cible: IDENTITY_KEY,
      details: snapshot.nomOrganisme,
    });
  });
}

export interface IdentitySaveResult {
  ok: boolean;
  message: string;
  identity: OrganisationIdentity;
}

/**
 * Imports a picked image into one row: read it whole as a data URL, then save the identity with the
 * image and its flag on. A failed read saves nothing and leaves the identity as it was.
 */
export async function importIdentityImage(
  store: LocalStore,
  identity: OrganisationIdentity,
  row: IdentityImageRow,
  file: Blob,
  signedInIdentifiant: string | undefined,
  readFile: (file: Blob) => Promise<string> = readFileAsDataUrl,
): Promise<IdentitySaveResult> {
  let dataUrl: string;
  try {
    dataUrl = await readFile(file);
  } catch {
    return { ok: false, message: IMAGE_READ_FAILED_MESSAGE, identity };
  }
  const updated = withImportedImage(identity, row, dataUrl);
  await saveIdentity(store, updated, signedInIdentifiant);
  return { ok: true, message: IMAGE_IMPORTED_MESSAGE, identity: updated };
}
