// What every piece of the workspace reads: the module, the state and its dispatch, the data and the
// record write. Given once by the workspace, so views and surfaces need no long lists of props.

import { createContext, useContext } from 'react';
import type { RefObject } from 'react';
import type { ModuleDefinition } from '../../catalogue';
import type { StoredRecord } from '../../store';
import type { ListHead } from '../data/loading';
import type { WorkspaceDataState } from '../data/useWorkspaceData';
import type { ListPosition } from '../frame/useListScroll';
import type { ControleFormulaire, EcritureEnregistrement, EspaceModuleProps } from '../types';
import type { WorkspaceEvent, WorkspaceState } from './workspaceState';

export interface Espace {
  readonly props: EspaceModuleProps;
  readonly config: ModuleDefinition;
  readonly telephone: boolean;
  readonly etat: WorkspaceState;
  readonly envoyer: (evenement: WorkspaceEvent) => void;
  readonly donnees: WorkspaceDataState;
  /** A read of the records is under way: the first one or a reload after a change. */
  readonly chargement: boolean;
  /**
   * While the rest of the table is read: the first rows, which `visibles` then holds, with the count of
   * the whole list. Actions over the whole visible list wait for the rest.
   */
  readonly partiel: ListHead | null;
  /** The records the list shows, filtered, searched and sorted. */
  readonly visibles: readonly StoredRecord[];
  readonly ecrire: EcritureEnregistrement;
  readonly formulaire: RefObject<ControleFormulaire | null>;
  /** The list's place, kept while the list is away. */
  readonly defilement: RefObject<ListPosition>;
}

export const EspaceContexte = createContext<Espace | null>(null);

export function useEspace(): Espace {
  const espace = useContext(EspaceContexte);
  if (!espace) throw new Error('useEspace hors d’un espace de module');
  return espace;
}
