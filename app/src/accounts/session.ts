// The window's session: which account is signed in, whether the screen is locked and why. The signed-in
// account's `id` is kept in per-window storage, so a reload keeps the session and a new window starts
// locked.

import { windowStorage } from '../platform/storage';
import type { SafeStorage } from '../platform/storage';
import type { Account } from './types';

export const SESSION_KEY = 'korvel-session-uid';

export const LOCK_REASONS = {
  demarrage: 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
  manuel: 'Session verrouillée manuellement.',
  inactivite: "Verrouillage automatique après 15 minutes d'inactivité.",
  arrierePlan: 'Verrouillage automatique après 15 minutes en arrière-plan.',
} as const;

/** Shown by the sign-in screen when it is given no reason. */
export const DEFAULT_LOCK_TEXT = 'Session verrouillée — Déverrouillage local par PIN';

export interface SessionState {
  /** Every account, in store order. */
  comptes: Account[];
  /** The signed-in account; while locked, the account the lock applies to. None before set-up. */
  compte: Account | undefined;
  verrouille: boolean;
  raisonVerrouillage: string;
}

/**
 * The state a window opens in: with no account, none (the set-up assistant); when the remembered `id`
 * names an active account, that account, unlocked; otherwise the first account, locked with the
 * start-up reason.
 */
export function resumeSession(comptes: Account[], sessionUid: string | null): SessionState {
  const resumed = sessionUid === null ? undefined : comptes.find((compte) => compte.id === sessionUid);
  if (resumed && resumed.actif === true) {
    return { comptes, compte: resumed, verrouille: false, raisonVerrouillage: '' };
  }
  const first = comptes[0];
  if (!first) return { comptes, compte: undefined, verrouille: false, raisonVerrouillage: '' };
  return { comptes, compte: first, verrouille: true, raisonVerrouillage: LOCK_REASONS.demarrage };
}

export function signedInState(state: SessionState, compte: Account): SessionState {
  return { ...state, compte, verrouille: false, raisonVerrouillage: '' };
}

/** Locking keeps the current account: the sign-in screen then applies to it. */
export function lockedState(state: SessionState, raison: string): SessionState {
  return { ...state, verrouille: true, raisonVerrouillage: raison };
}

export function readSessionUid(storage: SafeStorage = windowStorage()): string | null {
  return storage.read(SESSION_KEY);
}

/** A refused write only makes the session end at the next reload; nothing else depends on it. */
export function rememberSession(id: string, storage: SafeStorage = windowStorage()): void {
  storage.write(SESSION_KEY, id);
}

export function forgetSession(storage: SafeStorage = windowStorage()): void {
  storage.remove(SESSION_KEY);
}
