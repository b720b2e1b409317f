// An action of the workspace: one small object saying where it shows and what it does. The surfaces
// (tools drawer, selection bar, record view, row action sheet, the full table's row cell and the search
// bar) render every registered action whose `visible` accepts their context.

import type { ComponentType } from 'react';
import type { Rights } from '../../accounts';
import type { ModuleDefinition } from '../../catalogue';
import type { StoredRecord } from '../../store';
import type { EcritureEnregistrement } from '../types';
import type { WorkspaceEvent, WorkspaceState } from '../state/workspaceState';

export type Surface = 'outils' | 'selection' | 'fiche' | 'feuille-ligne' | 'ligne-tableau' | 'recherche';

export interface ContexteAction {
  readonly surface: Surface;
  readonly module: ModuleDefinition;
  readonly droits: Rights;
  readonly telephone: boolean;
  readonly modeFormation: boolean;
  readonly devise: string;
  /** The organisation identity, for document headers. */
  readonly structure: object;
  /** The list as shown: filtered, searched and sorted. */
  readonly visibles: readonly StoredRecord[];
  /** Selected ids; may name records the search hides. */
  readonly selection: readonly string[];
  /** The record the surface is about (viewed record, sheet's or row's record); null on list-wide surfaces. */
  readonly record: StoredRecord | null;
  /** The whole workspace state: orientations, table layout, alignment tool, view. */
  readonly etat: WorkspaceState;
  /** Sends an event to the workspace; after writing data, `donnees-modifiees` reloads and tells the shell. */
  readonly envoyer: (evenement: WorkspaceEvent) => void;
  readonly ecrire: EcritureEnregistrement;
}

interface EntreeCommune {
  readonly id: string;
  visible(contexte: ContexteAction): boolean;
}

export interface ActionBouton extends EntreeCommune {
  libelle(contexte: ContexteAction): string;
  readonly icone?: string;
  /** Shown instead of the label on the compact surfaces when there is no icon; the label names it. */
  readonly symbole?: string;
  testId?(contexte: ContexteAction): string | undefined;
  readonly ton?: 'primaire' | 'destructif';
  readonly infobulle?: string;
  /** Pressed state of a toggle. */
  actif?(contexte: ContexteAction): boolean;
  desactive?(contexte: ContexteAction): boolean;
  run(contexte: ContexteAction): void;
}

/** An entry that draws a control of its own instead of a button (the orientation selectors). */
export interface ActionControle extends EntreeCommune {
  readonly Controle: ComponentType<{ contexte: ContexteAction }>;
}

export type ActionEspace = ActionBouton | ActionControle;
