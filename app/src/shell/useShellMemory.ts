// What the working shell shows but must not lose when it unmounts, which it does while the sign-in screen
// replaces it: the per-module counts, the settings message box and the audit screen's verification line.
// The component above the shell keeps them.

import { useCallback, useRef, useState } from 'react';
import { catalogue } from '../catalogue';
import type { LocalStore } from '../store';
import { readModuleCounts } from './data/moduleCounts';
import type { ModuleCounts } from './data/moduleCounts';

export interface ShellMemory {
  readonly comptages: ModuleCounts;
  /** Reads the counts again; resolves once they are in place, or left as they were when the read fails. */
  readonly rafraichirComptages: () => Promise<void>;
  readonly messageParametres: string;
  readonly setMessageParametres: (message: string) => void;
  readonly resultatJournal: string;
  readonly setResultatJournal: (message: string) => void;
}

export function useShellMemory(store: LocalStore, comptagesInitiaux: ModuleCounts): ShellMemory {
  const [comptages, setComptages] = useState(comptagesInitiaux);
  const [messageParametres, setMessageParametres] = useState('');
  const [resultatJournal, setResultatJournal] = useState('');
  const latestRequest = useRef(0);

  const rafraichirComptages = useCallback(async () => {
    const request = ++latestRequest.current;
    try {
      const counts = await readModuleCounts(store, catalogue);
      // A slower, older read must not overwrite the figures of a newer one.
      if (request === latestRequest.current) setComptages(counts);
    } catch {
      // The figures stay as they were; the next refresh tries again.
    }
  }, [store]);

  return {
    comptages,
    rafraichirComptages,
    messageParametres,
    setMessageParametres,
    resultatJournal,
    setResultatJournal,
  };
}
