// What the working shell shows but must not lose when it unmounts, which it does while the sign-in screen
// replaces it: the per-module counts with the dashboard's warnings, the settings message box and the
// audit screen's verification line. The component above the shell keeps them, and reads the figures
// again whenever records are written from outside this window's screens.

import { useCallback, useEffect, useRef, useState } from 'react';
import { catalogue, today } from '../catalogue';
import { checkSideData, onOutsideWrites } from '../store';
import type { LocalStore } from '../store';
import { readDashboardFigures } from './data/moduleCounts';
import type { DashboardAlerts, DashboardFigures, ModuleCounts } from './data/moduleCounts';

export interface ShellMemory {
  readonly comptages: ModuleCounts;
  /** Worked out from the same records as the counts, and refreshed with them. */
  readonly alertes: DashboardAlerts;
  /** Reads the counts again; resolves once they are in place, or left as they were when the read fails. */
  readonly rafraichirComptages: () => Promise<void>;
  readonly messageParametres: string;
  readonly setMessageParametres: (message: string) => void;
  readonly resultatJournal: string;
  readonly setResultatJournal: (message: string) => void;
}

export function useShellMemory(store: LocalStore, initiaux: DashboardFigures): ShellMemory {
  const [figures, setFigures] = useState(initiaux);
  const [messageParametres, setMessageParametres] = useState('');
  const [resultatJournal, setResultatJournal] = useState('');
  const latestRequest = useRef(0);

  const rafraichirComptages = useCallback(async () => {
    const request = ++latestRequest.current;
    try {
      const lues = await readDashboardFigures(store, catalogue, today());
      // A slower, older read must not overwrite the figures of a newer one.
      if (request === latestRequest.current) setFigures(lues);
    } catch {
      // The figures stay as they were; the next refresh tries again.
    }
  }, [store]);

  useEffect(() => {
    let heard = false;
    const stop = onOutsideWrites(store, () => {
      heard = true;
      void rafraichirComptages();
    });
    // The start-up's figures start the check of the side data; a table it rebuilt before this listened
    // was announced to no one.
    checkSideData(
      store,
      catalogue.map((module) => module.table),
    ).then(
      (rebuilt) => {
        if (rebuilt.length > 0 && !heard) void rafraichirComptages();
      },
      () => undefined,
    );
    return stop;
  }, [store, rafraichirComptages]);

  return {
    comptages: figures.comptages,
    alertes: figures.alertes,
    rafraichirComptages,
    messageParametres,
    setMessageParametres,
    resultatJournal,
    setResultatJournal,
  };
}
