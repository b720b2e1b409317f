// Account writes against the local store. Each write and its journal entry form one transaction, and
// digests are computed before it opens: a transaction that waited on the crypto service would commit
// early.

import { currentInstant } from '../platform/instant';
import { newUuid } from '../platform/random';
import type { RandomSource } from '../platform/random';
import { STORES, appendInTransaction, inTransaction } from '../store';
import type { LocalStore, WriteTransaction } from '../store';
import {
  COLLABORATOR_FIELDS_ERROR,
  DUPLICATE_IDENTIFIER_ERROR,
  MIN_PASSWORD_LENGTH,
  collaboratorRecord,
  identifierTaken,
  ownerFullName,
  ownerRecord,
} from './accountRecords';
import type { CollaboratorInput } from './accountRecords';
import { credentialHasher, isValidPin, newSalt } from './credentials';
import type { CredentialHasher } from './credentials';
import { IDENTITY_KEY } from './identity';
import type { OrganisationIdentity } from './identity';
import type { Account } from './types';

export const OWNER_IDENTIFIER_REQUIRED = "L'identifiant Propriétaire est obligatoire.";
export const OWNER_PIN_INVALID = 'Le code PIN doit comporter exactement 6 chiffres.';
export const OWNER_ALREADY_EXISTS = 'Un compte Propriétaire existe déjà sur cet appareil.';

export interface CredentialOptions {
  hasher?: CredentialHasher;
  random?: RandomSource;
}

/** More writes that belong with a new account (its invitation, its journal entry): all or nothing. */
export interface AlongsideAccount {
  readonly stores: readonly string[];
  readonly work: (tx: WriteTransaction, compte: Account) => Promise<void>;
}

export type AccountResult = { valide: true; compte: Account } | { valide: false; erreur: string };

/** Every account, in store order (ascending `id`). */
export async function readAccounts(store: LocalStore): Promise<Account[]> {
  return (await store.db.getAll(STORES.comptes)) as Account[];
}

/**
 * Ends the owner set-up in one transaction: the owner account, the `structure` identity and the
 * `INITIALISATION` journal entry. Refused when any account exists already (another window finished
 * first), so a device never gets a second owner.
 */
export async function setUpOwner(
  store: LocalStore,
  request: { identifiant: string; pin: string; identity: OrganisationIdentity },
  options: CredentialOptions = {},
): Promise<AccountResult> {
  const identifiant = request.identifiant.trim();
  if (identifiant === '') return { valide: false, erreur: OWNER_IDENTIFIER_REQUIRED };
  if (!isValidPin(request.pin)) return { valide: false, erreur: OWNER_PIN_INVALID };
  const random = options.random ?? store.random;
  const selHex = newSalt(random);
  const pinHashHex = await (options.hasher ?? credentialHasher)(request.pin, selHex);
  const compte = ownerRecord({
    id: newUuid(random),
    identifiant,
    nomComplet: ownerFullName(identifiant, request.identity.signataireNom),
    selHex,
    pinHashHex,
    creeLe: currentInstant(store.clock),
  });
  return inTransaction(
    store,
    [STORES.comptes, STORES.parametres, STORES.journal],
    async (tx): Promise<AccountResult> => {
      if ((await tx.objectStore(STORES.comptes).count()) > 0) {
        return { valide: false, erreur: OWNER_ALREADY_EXISTS };
      }
      await tx.objectStore(STORES.comptes).add(compte);
      await tx.objectStore(STORES.parametres).put({ cle: IDENTITY_KEY, valeur: request.identity });
      await appendInTransaction(store, tx, {
        utilisateur: identifiant,
        action: 'INITIALISATION',
        cible: 'appareil_maitre',
        details: request.identity.nomOrganisme,
      });
      return { valide: true, compte };
    },
  );
}

function collaboratorFieldsValid(input: CollaboratorInput): boolean {
  return (
    input.nomComplet.trim() !== '' &&
    input.identifiant.trim() !== '' &&
    input.motDePasse.length >= MIN_PASSWORD_LENGTH &&
    isValidPin(input.pin)
  );
}

/**
 * Stores a new collaborator (active, first access pending) with the PIN and password digested under
 * one new salt. The uniqueness check runs in the same transaction as the write, so two quick
 * submissions cannot both pass it.
 */
export async function createCollaborator(
  store: LocalStore,
  input: CollaboratorInput,
  options: CredentialOptions & { alongside?: AlongsideAccount } = {},
): Promise<AccountResult> {
  if (!collaboratorFieldsValid(input)) return { valide: false, erreur: COLLABORATOR_FIELDS_ERROR };
  if (identifierTaken(await readAccounts(store), input.identifiant.trim())) {
    return { valide: false, erreur: DUPLICATE_IDENTIFIER_ERROR };
  }
  const random = options.random ?? store.random;
  const hasher = options.hasher ?? credentialHasher;
  const selHex = newSalt(random);
  const digests = await hasher.together([
    { secret: input.pin, selHex },
    { secret: input.motDePasse, selHex },
  ]);
  const [pinHashHex, motDePasseHashHex] = [digests[0]!, digests[1]!];
  const compte = collaboratorRecord({
    id: newUuid(random),
    input,
    selHex,
    pinHashHex,
    motDePasseHashHex,
    creeLe: currentInstant(store.clock),
  });
  const alongside = options.alongside;
  const storeNames = [STORES.comptes, ...(alongside?.stores ?? [])];
  return inTransaction(store, [...new Set(storeNames)], async (tx): Promise<AccountResult> => {
    const accounts = (await tx.objectStore(STORES.comptes).getAll()) as Account[];
    if (identifierTaken(accounts, compte.identifiant)) {
      return { valide: false, erreur: DUPLICATE_IDENTIFIER_ERROR };
    }
    await tx.objectStore(STORES.comptes).add(compte);
    if (alongside) await alongside.work(tx, compte);
    return { valide: true, compte };
  });
}

export type ActivationResult = { ok: true; message: string; compte: Account } | { ok: false };

/**
 * Revokes an active collaborator or reactivates a revoked one, with its journal entry; credentials are
 * left as they are. The owner's account, or an unknown `id`, is left untouched.
 */
export async function toggleAccountActive(
  store: LocalStore,
  accountId: string,
  signedInIdentifiant: string | undefined,
): Promise<ActivationResult> {
  return inTransaction(store, [STORES.comptes, STORES.journal], async (tx): Promise<ActivationResult> => {
    const current = (await tx.objectStore(STORES.comptes).get(accountId)) as Account | undefined;
    if (!current || current.role === 'proprietaire') return { ok: false };
    const compte: Account = { ...current, actif: !current.actif };
    await tx.objectStore(STORES.comptes).put(compte);
    await appendInTransaction(store, tx, {
      utilisateur: signedInIdentifiant ?? 'proprietaire',
      action: compte.actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB',
      cible: compte.identifiant,
      details: compte.role,
    });
    const message = compte.actif
      ? `Compte ${compte.identifiant} réactivé.`
      : `Accès de ${compte.identifiant} révoqué immédiatement.`;
    return { ok: true, message, compte };
  });
}
