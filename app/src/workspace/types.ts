// What the shell hands to a module workspace, what the workspace hands to its form, and the record
// write that both use.

import type { Ref } from 'react';
import type { Rights } from '../accounts';
import type { ModuleDefinition } from '../catalogue';
import type { StoredRecord } from '../store';
import type { DialogueFormulaire } from './state/backStep';

export type VueModule = 'liste' | 'formulaire' | 'fiche';

/** One change sent to the owner's device by a secondary device. */
export type ChangementExterne =
  | { type: 'upsert'; table: string; record: StoredRecord; base_version?: number }
  | { type: 'delete'; table: string; id: string };

/** The owner's answer to one change, as the team exchange reports it. */
export interface ReponseChangementExterne {
  ok: boolean;
  /** The change was queued because the owner's device could not be reached. */
  horsLigne?: boolean;
  /** The record was changed elsewhere since `base_version`. */
  conflit?: boolean;
  message?: string;
  /** The record as the owner's device stored it. */
  record?: StoredRecord;
}

/** An edit saved on this device over a record changed meanwhile by someone else: both versions. */
export interface ConflitLocal {
  readonly id: string;
  readonly table: string;
  /** The record as this device's user edited it. */
  readonly local: StoredRecord;
  /** The record as now stored. */
  readonly distant: StoredRecord;
}

/** Tables of the owner's snapshot, keyed by table name. */
export type TablesExternes = Readonly<Record<string, readonly StoredRecord[]>>;

export interface EspaceModuleProps {
  /** The module definition shown. */
  config: ModuleDefinition;
  /** `identifiant` of the signed-in account, written into the journal. */
  utilisateur: string;
  /** Role of the signed-in account; the rights are derived from it. */
  role: string;
  /** Currency label of every money display. */
  devise: string;
  /** Organisation identity, for documents and sharing. */
  structure: object;
  /** Training mode: the workspace then shows and writes only training records. */
  modeFormation: boolean;
  /** Secondary device only: the owner's snapshot tables. */
  tablesExternes?: TablesExternes;
  /** Secondary device only: sends one change to the owner's device. */
  onMutationExterne?: (changement: ChangementExterne) => Promise<ReponseChangementExterne>;
  /** Outside secondary mode: an edit met a later version saved by someone else; nothing was written. */
  onConflitLocal?: (conflit: ConflitLocal) => void;
  /** Starts training on this module: offered by the form of a new record outside training mode. */
  onEntrainerFormulaire?: (moduleId: string) => void;
  /** Called after every change that reached the data. */
  onDonneesModifiees: () => void;
  /** True exactly while the form view has unsaved changes. */
  onDirtyChange: (dirty: boolean) => void;
  /** The current view and its title. */
  onVueChange: (vue: VueModule, titre: string) => void;
}

export interface ResultatEcriture {
  ok: boolean;
  record?: StoredRecord;
  message?: string;
  conflit?: boolean;
}

/**
 * The workspace's single way to save a record: locally through the store, or on a secondary device
 * through the team exchange. A failure of the local store rejects.
 */
export type EcritureEnregistrement = (
  table: string,
  valeurs: Readonly<Record<string, unknown>>,
  baseVersion?: number,
) => Promise<ResultatEcriture>;

/** Reference lists of the module's `reference` fields, keyed by the designated table name. */
export type ListesReference = Readonly<Record<string, readonly StoredRecord[]>>;

/** What the workspace can ask of its mounted form. */
export interface ControleFormulaire {
  /** Leaves as "Retour" does: the leave dialog when there are unsaved changes, else `onQuitter`. */
  quitter(): void;
  /** The dialog the form holds open: its leave dialog first, else its quick creation. */
  dialogueOuvert(): DialogueFormulaire | null;
  /** Closes the dialog `dialogueOuvert` names, when there is one; tells whether it did. */
  fermerDialogue(): boolean;
}

/** Props of the form view, mounted by the workspace for the `formulaire` view. */
export interface FormulaireModuleProps {
  config: ModuleDefinition;
  /** The record being edited; null for a new record. */
  enregistrement: StoredRecord | null;
  droits: Rights;
  devise: string;
  modeFormation: boolean;
  listesReference: ListesReference;
  ecrire: EcritureEnregistrement;
  /** After a successful save: the stored record and the message to show; the workspace returns to the list. */
  onEnregistre: (record: StoredRecord, message: string) => void;
  /** Back to the list without saving (nothing to save, abandoned, or after a conflict). */
  onQuitter: () => void;
  /** After a quick creation wrote a record: reloads the records and reference lists and tells the shell. */
  onDonneesModifiees: () => Promise<void>;
  /** Replaces the workspace's info message. */
  onMessage: (message: string) => void;
  onDirtyChange: (dirty: boolean) => void;
  /** Offered on a new record: practise this form in training mode instead. */
  onEntrainer?: () => void;
  ref?: Ref<ControleFormulaire>;
}
