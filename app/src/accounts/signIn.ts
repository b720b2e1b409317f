// Sign-in on the owner's device: the account field and the PIN are checked in a fixed order, and the
// PIN digest, the only slow step, runs last. Nothing is written, and failed attempts are not counted.

import { checkPin, credentialHasher, isValidPin } from './credentials';
import type { CredentialHasher } from './credentials';
import type { Account } from './types';

export const SIGN_IN_ERRORS = {
  identifiantVide: 'Sélectionnez ou saisissez votre identifiant.',
  pinInvalide: 'Saisissez votre code PIN personnel à 6 chiffres.',
  introuvable: 'Identifiant introuvable sur cet appareil.',
  revoque: 'Ce compte a été révoqué par le Propriétaire.',
  pinIncorrect: 'Code PIN incorrect. Veuillez réessayer.',
} as const;

export type AccountLookup = { compte: Account } | { erreur: string };

/**
 * The account a sign-in is for, or the refusal that comes before any digest: the identifier is
 * compared without regard to case, among active and revoked accounts alike.
 */
export function findSignInAccount(
  accounts: readonly Account[],
  champCompte: string,
  pin: string,
): AccountLookup {
  const wanted = champCompte.trim().toLowerCase();
  if (wanted === '') return { erreur: SIGN_IN_ERRORS.identifiantVide };
  if (!isValidPin(pin)) return { erreur: SIGN_IN_ERRORS.pinInvalide };
  const compte = accounts.find((account) => String(account.identifiant).toLowerCase() === wanted);
  if (!compte) return { erreur: SIGN_IN_ERRORS.introuvable };
  if (compte.actif !== true) return { erreur: SIGN_IN_ERRORS.revoque };
  return { compte };
}

export type SignInOutcome = { compte: Account } | { erreur: string; viderPin: boolean };

/** The whole sign-in decision; only a wrong PIN empties the PIN field. */
export async function signIn(
  accounts: readonly Account[],
  champCompte: string,
  pin: string,
  hasher: CredentialHasher = credentialHasher,
): Promise<SignInOutcome> {
  const lookup = findSignInAccount(accounts, champCompte, pin);
  if ('erreur' in lookup) return { erreur: lookup.erreur, viderPin: false };
  if (!(await checkPin(lookup.compte, pin, hasher))) {
    return { erreur: SIGN_IN_ERRORS.pinIncorrect, viderPin: true };
  }
  return { compte: lookup.compte };
}

/** Accounts offered on the sign-in screen: the active ones, in store order. */
export function activeAccounts(accounts: readonly Account[]): Account[] {
  return accounts.filter((account) => account.actif === true);
}

/** The account field's first value: the first active account, else the first account, else nothing. */
export function initialAccountField(accounts: readonly Account[]): string {
  return (activeAccounts(accounts)[0] ?? accounts[0])?.identifiant ?? '';
}

/** The status line under the six dots. */
export function pinStatusText(digits: number, busy: boolean): string {
  if (busy) return 'Vérification sécurisée…';
  if (digits <= 0) return 'Saisissez vos 6 chiffres';
  if (digits >= 6) return 'PIN complet — prêt à déverrouiller';
  return `${digits} / 6 chiffres saisis`;
}
