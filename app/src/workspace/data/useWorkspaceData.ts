import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { ModuleDefinition } from '../../catalogue';
import { localStore } from '../../store';
import type { TablesExternes } from '../types';
import { loadExternal, loadLocal } from './loading';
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
 * The module's records and reference lists: read from the local store when the workspace starts and
 * on every request, or on a secondary device taken from the snapshot tables the shell hands in. Each
 * read replaces the data as a whole, so when two reads overlap the last one to finish stands. The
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

  const recharger = useCallback(async () => {
    if (!tablesExternes) setLocal(await readLocal(config, modeFormation));
  }, [config, modeFormation, tablesExternes]);

  useEffect(() => {
    if (tablesExternes) return;
    lu.current = false;
    const head = (first: ListHead) => {
      if (!lu.current) setTete(first);
    };
    void readLocal(config, modeFormation, head).then((data) => {
      lu.current = true;
      setTete(null);
      setLocal(data);
    });
  }, [config, modeFormation, tablesExternes]);

  const externe = useMemo(
    () => (tablesExternes ? loadExternal(tablesExternes, config) : null),
    [tablesExternes, config],
  );
  const data = externe ?? local ?? EMPTY;
  const pret = externe !== null || local !== null;
  return { ...data, pret, tete: pret ? null : tete, recharger };
}
