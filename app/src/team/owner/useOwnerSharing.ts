// Holds the owner's sharing controller for the life of the window's store: created and started once,
// stopped when the window's state is torn down.

import { useEffect, useRef, useState } from 'react';
import type { LocalStore } from '../../store';
import { OwnerSharing } from './ownerSharing';

export interface SharingCallbacks {
  readonly onDonneesAppliquees?: () => void;
  readonly onComptesModifies: () => void;
}

export function useOwnerSharing(store: LocalStore, callbacks: SharingCallbacks): OwnerSharing | null {
  const [sharing, setSharing] = useState<OwnerSharing | null>(null);
  // The controller outlives renders; it always calls the latest callbacks.
  const latest = useRef(callbacks);
  useEffect(() => {
    latest.current = callbacks;
  });

  useEffect(() => {
    const controller = new OwnerSharing({
      store,
      onDonneesAppliquees: () => latest.current.onDonneesAppliquees?.(),
      onComptesModifies: () => latest.current.onComptesModifies(),
    });
    setSharing(controller);
    controller.init().catch(() => undefined);
    return () => controller.dispose();
  }, [store]);

  return sharing;
}
