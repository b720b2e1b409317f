// A collaborator's device as React state, with its periodic sync and its session timers running while a
// collaborator is signed in.

import { useEffect, useSyncExternalStore } from 'react';
import type { EtatSecondaire, SecondaryDevice } from './secondaryDevice';
import { watchCollaboratorSession } from './sessionTimers';

export function useSecondaryDevice(device: SecondaryDevice): EtatSecondaire {
  const etat = useSyncExternalStore(device.subscribe, device.getState);
  const connecte = etat.compte !== undefined;

  useEffect(() => {
    if (!connecte) return;
    const stopSync = device.startPeriodicSync();
    // A new watch at each sign-in: the activity clock starts with the session.
    const stopWatch = watchCollaboratorSession((message) => device.deconnecter(message));
    return () => {
      stopSync();
      stopWatch();
    };
  }, [device, connecte]);

  return etat;
}
