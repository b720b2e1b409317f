import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { ModuleDefinition } from '../../catalogue';
import { localStore, onOutsideWrites } from '../../store';
import type { TablesExternes } from '../types';
import { loadExternal, loadLocal, referencedTables } from './loading';
import type { ListHead, WorkspaceData } from './loading';

const EMPTY: WorkspaceData = { records: [], listesReference: {} };

/** A store that cannot be opened leaves the list empty rather than failing the screen. */
async function readLocal(
  config: ModuleDefinition,
  modeFormation: boolean,
  onHead?: (head: ListHead) => void,
): Promise<WorkspaceData> {
  try {
    return await loadLocal(await localStore(), config, modeFormation, onHead);
  } catch {
    return EMPTY;
  }
}

export interface WorkspaceDataState extends WorkspaceData {
  /** The first read has finished, or the data comes from the snapshot. */
  readonly pret: boolean;
  /** Before the first read has finished: the first rows of the default sort, once known. */
  readonly tete: ListHead | null;
  /** Reads the local store again; does nothing on a secondary device. */
  readonly recharger: () => Promise<void>;
}

/**
 * The module's records and reference lists: read from the local store when the workspace starts, on
 * every request and whenever its tables are written from outside (a collaborator's change), or on a
 * secondary device taken from the snapshot tables the shell hands in. Reads run one after the other and
 * each replaces the data as a whole, so the data shown is always that of the last read asked for. The
 * first read also hands over the first rows of the default sort as soon as they are known.
 */
export function useWorkspaceData(
  config: ModuleDefinition,
  modeFormation: boolean,
  tablesExternes: TablesExternes | undefined,
): WorkspaceDataState {
  const [local, setLocal] = useState<WorkspaceData | null>(null);
  const [tete, setTete] = useState<ListHead | null>(null);
  const lu = useRef(false);
  const derniere = useRef<Promise<void>>(Promise.resolve());

  // A read that started before a write and ended after the next read would show the list without it.
  const enSuite = useCallback((lire: () => Promise<void>): Promise<void> => {
    const suivante = derniere.current.then(lire, lire);
    derniere.current = suivante.catch(() => undefined);
    return suivante;
  }, []);

  const recharger = useCallback(async () => {
    if (!tablesExternes) await enSuite(async () => setLocal(await readLocal(config, modeFormation)));
  }, [config, modeFormation, tablesExternes, enSuite]);

  useEffect(() => {
    if (tablesExternes) return;
    lu.current = false;
    const head = (first: ListHead) => {
      if (!lu.current) setTete(first);
    };
    void enSuite(async () => {
      const data = await readLocal(config, modeFormation, head);
      lu.current = true;
      setTete(null);
      setLocal(data);
    });
  }, [config, modeFormation, tablesExternes, enSuite]);

  // No loading card and no word to the shell: the list changes under the user's eyes, in place.
  useEffect(() => {
    if (tablesExternes) return;
    const lues = new Set([config.table, ...referencedTables(config)]);
    let arreter: (() => void) | undefined;
    let fini = false;
    void localStore().then(
      (store) => {
        if (fini) return;
        arreter = onOutsideWrites(store, (tables) => {
          if ([...tables].some((table) => lues.has(table))) void recharger();
        });
      },
      () => undefined,
    );
    return () => {
      fini = true;
      arreter?.();
    };
  }, [config, tablesExternes, recharger]);

  const externe = useMemo(
    () => (tablesExternes ? loadExternal(tablesExternes, config) : null),
    [tablesExternes, config],
  );
  const data = externe ?? local ?? EMPTY;
  const pret = externe !== null || local !== null;
  return { ...data, pret, tete: pret ? null : tete, recharger };
}
