// The window's session: which account is signed in, whether the screen is locked and why. The signed-in
// account's `id` is kept in per-window storage, so a reload keeps the session and a new window starts
// locked.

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

/** Per-window storage that may be missing or refuse writes; failures are ignored. */
export interface SessionStorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

function windowSessionStorage(): SessionStorageLike | undefined {
  try {
    return globalThis.sessionStorage;
  } catch {
    return undefined;
  }
}

export function readSessionUid(storage = windowSessionStorage()): string | null {
  try {
    return storage?.getItem(SESSION_KEY) ?? null;
  } catch {
    return null;
  }
}

export function rememberSession(id: string, storage = windowSessionStorage()): void {
  try {
    storage?.setItem(SESSION_KEY, id);
  } catch {
    // The session then lasts until the next reload; nothing else depends on it.
  }
}

export function forgetSession(storage = windowSessionStorage()): void {
  try {
    storage?.removeItem(SESSION_KEY);
  } catch {
    // Storage that refuses a removal refused the write too.
  }
}
