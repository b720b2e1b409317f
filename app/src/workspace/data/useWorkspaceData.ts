import { useCallback, useEffect, useMemo, useState } from 'react';
import type { ModuleDefinition } from '../../catalogue';
import { localStore } from '../../store';
import type { TablesExternes } from '../types';
import { loadExternal, loadLocal } from './loading';
import type { WorkspaceData } from './loading';

const EMPTY: WorkspaceData = { records: [], listesReference: {} };

/** A store that cannot be opened leaves the list empty rather than failing the screen. */
async function readLocal(config: ModuleDefinition, modeFormation: boolean): Promise<WorkspaceData> {
  try {
    return await loadLocal(await localStore(), config, modeFormation);
  } catch {
    return EMPTY;
  }
}

export interface WorkspaceDataState extends WorkspaceData {
  /** The first read has finished, or the data comes from the snapshot. */
  readonly pret: boolean;
  /** Reads the local store again; does nothing on a secondary device. */
  readonly recharger: () => Promise<void>;
}

/**
 * The module's records and reference lists: read from the local store when the workspace starts and
 * on every request, or on a secondary device taken from the snapshot tables the shell hands in. Each
 * read replaces the data as a whole, so when two reads overlap the last one to finish stands.
 */
export function useWorkspaceData(
  config: ModuleDefinition,
  modeFormation: boolean,
  tablesExternes: TablesExternes | undefined,
): WorkspaceDataState {
  const [local, setLocal] = useState<WorkspaceData | null>(null);

  const recharger = useCallback(async () => {
    if (!tablesExternes) setLocal(await readLocal(config, modeFormation));
  }, [config, modeFormation, tablesExternes]);

  useEffect(() => {
    if (!tablesExternes) void readLocal(config, modeFormation).then(setLocal);
  }, [config, modeFormation, tablesExternes]);

  const externe = useMemo(
    () => (tablesExternes ? loadExternal(tablesExternes, config) : null),
    [tablesExternes, config],
  );
  const data = externe ?? local ?? EMPTY;
  return { ...data, pret: externe !== null || local !== null, recharger };
}
