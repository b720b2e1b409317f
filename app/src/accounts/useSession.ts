// The window's session as React state: sign-in, locks and the end of the owner set-up, with the
// inactivity and background watch running only while an account is signed in and unlocked.

import { useCallback, useEffect, useState } from 'react';
import type { LocalStore } from '../store';
import { readAccounts, setUpOwner } from './accountStore';
import type { OrganisationIdentity } from './identity';
import { watchForLocks } from './lockTimers';
import { forgetSession, lockedState, rememberSession, signedInState } from './session';
import type { SessionState } from './session';
import type { Account } from './types';

export interface SessionControls {
  session: SessionState;
  /** A verified account from the sign-in screen. */
  connecter: (compte: Account) => void;
  verrouiller: (raison: string) => void;
  /** Ends the owner set-up; rejects with the message to show when the device already has an owner. */
  terminerAssistant: (identifiant: string, pin: string, identity: OrganisationIdentity) => Promise<void>;
  /** Reads the accounts again, after the team screen changed them. */
  rechargerComptes: () => Promise<void>;
}

export function useSession(initiale: SessionState, store: LocalStore): SessionControls {
  const [session, setSession] = useState(initiale);

  const rechargerComptes = useCallback(async () => {
    const comptes = await readAccounts(store);
    setSession((current) => ({
      ...current,
      comptes,
      compte: comptes.find((compte) => compte.id === current.compte?.id) ?? current.compte,
    }));
  }, [store]);

  const verrouiller = useCallback(
    (raison: string) => {
      forgetSession();
      setSession((current) => lockedState(current, raison));
      // The sign-in screen then offers the accounts as they stand now.
      rechargerComptes().catch(() => undefined);
    },
    [rechargerComptes],
  );

  const connecter = useCallback((compte: Account) => {
    rememberSession(compte.id);
    setSession((current) => signedInState(current, compte));
  }, []);

  const terminerAssistant = useCallback(
    async (identifiant: string, pin: string, identity: OrganisationIdentity) => {
      const resultat = await setUpOwner(store, { identifiant, pin, identity });
      if (!resultat.valide) throw new Error(resultat.erreur);
      rememberSession(resultat.compte.id);
      setSession({
        comptes: [resultat.compte],
        compte: resultat.compte,
        verrouille: false,
        raisonVerrouillage: '',
      });
    },
    [store],
  );

  const ouverte = session.compte !== undefined && !session.verrouille;
  useEffect(() => {
    if (!ouverte) return;
    // A new watch at every opening restarts the activity clock: time spent locked never counts.
    return watchForLocks((raison) => verrouiller(raison));
  }, [ouverte, verrouiller]);

  return { session, connecter, verrouiller, terminerAssistant, rechargerComptes };
}
