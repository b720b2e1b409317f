// The owner's list of conflicts, found by package imports or by an edit that met a collaborator's
// change, and their settling: the conflict dialog shows the list while it is not empty; closing the
// dialog drops it.

import { useCallback, useMemo, useState } from 'react';
import { announceOutsideWrites, localStore } from '../store';
import type { ChoixConflit, Conflit } from '../team/conflicts';
import { resolutionMessage } from './packageMessages';
import { resolvePackageConflict } from './packageStore';

export interface PackageConflicts {
  readonly liste: readonly Conflit[];
  readonly ajouter: (conflits: readonly Conflit[]) => void;
  readonly onResoudre: (conflit: Conflit, choix: ChoixConflit) => Promise<void>;
  readonly onFermer: () => void;
}

export interface PackageConflictsOptions {
  /** The signed-in account's identifier, the journal's user. */
  readonly utilisateur: string;
  readonly onMessage: (message: string) => void;
  readonly onDonneesModifiees: () => void;
}

export function usePackageConflicts({
  utilisateur,
  onMessage,
  onDonneesModifiees,
}: PackageConflictsOptions): PackageConflicts {
  const [liste, setListe] = useState<readonly Conflit[]>([]);

  const ajouter = useCallback((conflits: readonly Conflit[]) => {
    if (conflits.length > 0) setListe((courante) => [...courante, ...conflits]);
  }, []);

  const onResoudre = useCallback(
    async (conflit: Conflit, choix: ChoixConflit) => {
      try {
        const store = await localStore();
        await resolvePackageConflict(store, conflit, choix, utilisateur);
        // The dialog may stand over the module's list: it shows the version kept.
        announceOutsideWrites(store, [conflit.table]);
      } catch (error) {
        // Nothing was written: the conflict stays in the list to be settled again.
        onMessage(`Conflit non résolu : ${error instanceof Error ? error.message : String(error)}`);
        return;
      }
      setListe((courante) => courante.filter((element) => element !== conflit));
      onDonneesModifiees();
      onMessage(resolutionMessage(conflit.id, choix));
    },
    [utilisateur, onMessage, onDonneesModifiees],
  );

  const onFermer = useCallback(() => setListe([]), []);

  return useMemo(() => ({ liste, ajouter, onResoudre, onFermer }), [liste, ajouter, onResoudre, onFermer]);
}
