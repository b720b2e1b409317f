// Where one module workspace stands and how it moves: the view, the list's search, filter, sort and
// selection, the message line, the tools drawer, the delete confirmation, the sub-view drawn over the
// view and the alignment tool. Pure transitions; the workspace runs the effects they return.

import type { Rights } from '../../accounts';
import { defaultModuleLayout } from '../../documents';
import type {
  CellOverride,
  DocumentKind,
  DocumentType,
  ModuleLayout,
  Orientation,
  OrientationPreference,
} from '../../documents';
import type { OverrideScope } from '../../documents';
import type { StoredRecord } from '../../store';
import {
  ALIGNMENT_OFF,
  applyChoice,
  chooseBodyCell,
  chooseHeading,
  toggleAlignmentMode,
} from '../alignment/alignmentMode';
import type { AlignmentState } from '../alignment/alignmentMode';
import type { ListMemory } from '../data/listMemory';
import type { ResultatSuppression } from '../data/recordWrite';
import {
  MESSAGE_CREATION_REFUSEE,
  MESSAGE_FICHE_SUPPRIMEE_AILLEURS,
  MESSAGE_MODIFICATION_REFUSEE,
  MESSAGE_SUPPRESSION_ECHOUEE,
  MESSAGE_SUPPRESSION_REFUSEE,
  deletedMessage,
} from '../rules/messages';
import { toggleAll, toggleId } from '../rules/selection';
import { toggleSort } from '../rules/sort';
import type { SortState } from '../rules/sort';
import { ALL_STATUSES } from '../rules/visibleList';
import { workspaceBackStep } from './backStep';
import type { DialogueFormulaire, WorkspaceBackStep } from './backStep';

export type Vue =
  | { readonly nom: 'liste' }
  | { readonly nom: 'fiche'; readonly record: StoredRecord }
  | { readonly nom: 'formulaire'; readonly edition: StoredRecord | null };

/** What a document preview shows: its title, its records in order, and whether it is a record sheet. */
export interface DemandeApercu {
  readonly titre: string;
  readonly ids: readonly string[];
  readonly typeDocument: DocumentType;
}

/** Drawn over the current view and closed by Back before the view is left; features add variants. */
export type SousVue =
  { readonly type: 'actions-ligne'; readonly id: string } | ({ readonly type: 'apercu' } & DemandeApercu);

export interface SuppressionEnAttente {
  readonly ids: readonly string[];
  /** Names what goes, shown in bold. */
  readonly texte: string;
  readonly enCours: boolean;
}

export interface WorkspaceState {
  readonly droits: Rights;
  readonly vue: Vue;
  readonly recherche: string;
  readonly filtreStatut: string;
  readonly tri: SortState;
  readonly selection: readonly string[];
  readonly message: string;
  readonly outilsOuverts: boolean;
  readonly suppression: SuppressionEnAttente | null;
  readonly sousVue: SousVue | null;
  readonly alignement: AlignmentState;
  readonly layout: ModuleLayout;
  readonly orientations: OrientationPreference;
  /** Reloads asked for and not finished: the list shows its loading card meanwhile. */
  readonly lectures: number;
  /** The list orientation was chosen in this workspace: blank entry sheets then follow it. */
  readonly orientationListeChoisie: boolean;
}

export type WorkspaceEvent =
  | { readonly type: 'rechercher'; readonly texte: string }
  | { readonly type: 'filtrer'; readonly statut: string }
  | { readonly type: 'effacer-filtres' }
  | { readonly type: 'trier'; readonly cle: string }
  | { readonly type: 'cocher'; readonly id: string }
  | { readonly type: 'tout-cocher'; readonly visibles: readonly string[] }
  | { readonly type: 'ouvrir-fiche'; readonly record: StoredRecord }
  /** The record shown left the data: deleted on another device or by the owner's sharing cycle. */
  | { readonly type: 'fiche-disparue'; readonly id: string }
  | { readonly type: 'ouvrir-formulaire'; readonly record: StoredRecord | null }
  /** "Retour", "Fermer", "Annuler" of a view: the form may first ask about unsaved changes. */
  | { readonly type: 'quitter-vue' }
  /** The form was left without saving. */
  | { readonly type: 'revenir-liste' }
  | { readonly type: 'enregistre'; readonly message: string }
  /** An action wrote data: reload and tell the shell. */
  | { readonly type: 'donnees-modifiees' }
  /** A reload asked for by a transition has finished. */
  | { readonly type: 'relecture-terminee' }
  | { readonly type: 'afficher-message'; readonly texte: string }
  /** An action wrote records (a CSV import): its message, then reload and tell the shell. */
  | { readonly type: 'donnees-ecrites'; readonly texte: string }
  | { readonly type: 'basculer-outils' }
  | { readonly type: 'fermer-outils' }
  | { readonly type: 'basculer-actions-ligne'; readonly id: string }
  | { readonly type: 'fermer-sous-vue' }
  | ({ readonly type: 'ouvrir-apercu' } & DemandeApercu)
  | { readonly type: 'demander-suppression'; readonly ids: readonly string[]; readonly texte: string }
  | { readonly type: 'annuler-suppression' }
  | { readonly type: 'confirmer-suppression' }
  | {
      readonly type: 'suppression-terminee';
      readonly ids: readonly string[];
      readonly resultat: ResultatSuppression;
    }
  | { readonly type: 'retour'; readonly dialogueFormulaire: DialogueFormulaire | null }
  | {
      readonly type: 'orientation-choisie';
      readonly document: DocumentKind;
      readonly orientation: Orientation;
    }
  | {
      readonly type: 'basculer-alignement';
      readonly premiereLigne?: string;
      readonly premiereColonne?: string;
    }
  | { readonly type: 'choisir-entete'; readonly cle: string; readonly activer: boolean }
  | {
      readonly type: 'choisir-cellule';
      readonly id: string;
      readonly cle: string;
      readonly position: number;
      readonly activer: boolean;
    }
  | { readonly type: 'portee-alignement'; readonly portee: OverrideScope }
  | { readonly type: 'choix-alignement'; readonly patch: CellOverride }
  | { readonly type: 'reinitialiser-alignement' };

/** What the workspace must do after a transition, beyond showing the new state. */
export type WorkspaceEffect =
  | { readonly type: 'defiler-haut' }
  /** Store search, filter, sort and the list's last scroll position in the list memory. */
  | { readonly type: 'memoriser-liste' }
  /** Tell the shell the form no longer holds unsaved changes. */
  | { readonly type: 'formulaire-propre' }
  /** Ask the mounted form to leave: its leave dialog when it has unsaved changes. */
  | { readonly type: 'demander-sortie-formulaire' }
  | { readonly type: 'fermer-dialogue-formulaire' }
  | { readonly type: 'supprimer'; readonly ids: readonly string[] }
  /** Read the records again, then send `relecture-terminee`. */
  | { readonly type: 'recharger' }
  /** Tell the shell the data changed. */
  | { readonly type: 'signaler-modification' }
  | { readonly type: 'sauver-layout'; readonly layout: ModuleLayout };

export interface WorkspaceTransition {
  readonly etat: WorkspaceState;
  readonly effets: readonly WorkspaceEffect[];
}

export interface WorkspaceStart {
  readonly droits: Rights;
  readonly memoire: ListMemory;
  readonly layout: ModuleLayout;
  readonly orientations: OrientationPreference;
}

export function initialWorkspace({ droits, memoire, layout, orientations }: WorkspaceStart): WorkspaceState {
  return {
    droits,
    vue: { nom: 'liste' },
    recherche: memoire.recherche,
    filtreStatut: memoire.filtreStatut,
    tri: { colonne: memoire.triColonne, sens: memoire.triSens },
    selection: [],
    message: '',
    outilsOuverts: false,
    suppression: null,
    sousVue: null,
    alignement: ALIGNMENT_OFF,
    layout,
    orientations,
    lectures: 0,
    orientationListeChoisie: false,
  };
}

const only = (etat: WorkspaceState): WorkspaceTransition => ({ etat, effets: [] });
const remembered = (etat: WorkspaceState): WorkspaceTransition => ({
  etat,
  effets: [{ type: 'memoriser-liste' }],
});

/** The step a Back request takes now, or null when the shell should handle it. */
export function backStepOf(
  etat: WorkspaceState,
  dialogueFormulaire: DialogueFormulaire | null,
): WorkspaceBackStep | null {
  return workspaceBackStep({
    dialogueFormulaire: etat.vue.nom === 'formulaire' ? dialogueFormulaire : null,
    outilsOuverts: etat.outilsOuverts,
    suppressionOuverte: etat.suppression !== null,
    sousVueOuverte: etat.sousVue !== null,
    surLaListe: etat.vue.nom === 'liste',
  });
}

/** Leaves the list for another view: the list memory keeps its place and the new view starts at the top. */
function show(etat: WorkspaceState, vue: Vue): WorkspaceTransition {
  const leavesList = etat.vue.nom === 'liste';
  return {
    etat: { ...etat, vue, outilsOuverts: false, sousVue: null },
    effets: leavesList ? [{ type: 'memoriser-liste' }, { type: 'defiler-haut' }] : [{ type: 'defiler-haut' }],
  };
}

/** The data changed: reload behind the loading card and tell the shell. */
const AFTER_CHANGE: readonly WorkspaceEffect[] = [{ type: 'recharger' }, { type: 'signaler-modification' }];

function reloading(etat: WorkspaceState): WorkspaceState {
  return { ...etat, lectures: etat.lectures + 1 };
}

function backToList(etat: WorkspaceState, message = etat.message): WorkspaceState {
  return { ...etat, vue: { nom: 'liste' }, message };
}

function leaveView(etat: WorkspaceState): WorkspaceTransition {
  if (etat.vue.nom === 'formulaire') return { etat, effets: [{ type: 'demander-sortie-formulaire' }] };
  return only(backToList(etat));
}

function openForm(etat: WorkspaceState, record: StoredRecord | null): WorkspaceTransition {
  if (!etat.droits.peutEcrire) {
    return only({ ...etat, message: record ? MESSAGE_MODIFICATION_REFUSEE : MESSAGE_CREATION_REFUSEE });
  }
  // A message about an earlier save or the list would read as if it spoke of the form being opened.
  return show({ ...etat, message: '' }, { nom: 'formulaire', edition: record });
}

function askDeletion(etat: WorkspaceState, ids: readonly string[], texte: string): WorkspaceTransition {
  const closed = { ...etat, sousVue: null };
  if (!etat.droits.peutSupprimer) return only({ ...closed, message: MESSAGE_SUPPRESSION_REFUSEE });
  return only({ ...closed, suppression: { ids, texte, enCours: false } });
}

function cancelDeletion(etat: WorkspaceState): WorkspaceState {
  return etat.suppression?.enCours ? etat : { ...etat, suppression: null };
}

function deletionDone(
  etat: WorkspaceState,
  ids: readonly string[],
  resultat: ResultatSuppression,
): WorkspaceTransition {
  const closed = { ...etat, suppression: null };
  if (!resultat.ok) return only({ ...closed, message: resultat.message ?? MESSAGE_SUPPRESSION_ECHOUEE });
  const viewedGone = etat.vue.nom === 'fiche' && ids.includes(etat.vue.record.id);
  const next = {
    ...closed,
    selection: etat.selection.filter((id) => !ids.includes(id)),
    message: deletedMessage(ids.length),
  };
  return { etat: reloading(viewedGone ? backToList(next) : next), effets: AFTER_CHANGE };
}

function back(etat: WorkspaceState, dialogueFormulaire: DialogueFormulaire | null): WorkspaceTransition {
  switch (backStepOf(etat, dialogueFormulaire)) {
    case 'fermer-dialogue-sortie':
    case 'fermer-creation-rapide':
      return { etat, effets: [{ type: 'fermer-dialogue-formulaire' }] };
    case 'fermer-outils':
      return only({ ...etat, outilsOuverts: false });
    case 'fermer-suppression':
      return only(cancelDeletion(etat));
    case 'fermer-sous-vue':
      return only({ ...etat, sousVue: null });
    case 'quitter-vue':
      return leaveView(etat);
    case null:
      return only(etat);
  }
}

function saveLayout(etat: WorkspaceState, layout: ModuleLayout): WorkspaceTransition {
  return { etat: { ...etat, layout }, effets: [{ type: 'sauver-layout', layout }] };
}

export function transition(etat: WorkspaceState, evenement: WorkspaceEvent): WorkspaceTransition {
  switch (evenement.type) {
    case 'rechercher':
      return remembered({ ...etat, recherche: evenement.texte });
    case 'filtrer':
      return remembered({ ...etat, filtreStatut: evenement.statut });
    case 'effacer-filtres':
      return remembered({ ...etat, recherche: '', filtreStatut: ALL_STATUSES });
    case 'trier':
      return remembered({ ...etat, tri: toggleSort(etat.tri, evenement.cle) });
    case 'cocher':
      return only({ ...etat, selection: toggleId(etat.selection, evenement.id) });
    case 'tout-cocher':
      return only({ ...etat, selection: toggleAll(etat.selection, evenement.visibles) });
    case 'ouvrir-fiche':
      return show(etat, { nom: 'fiche', record: evenement.record });
    case 'fiche-disparue':
      return etat.vue.nom === 'fiche' && etat.vue.record.id === evenement.id
        ? only(backToList(etat, MESSAGE_FICHE_SUPPRIMEE_AILLEURS))
        : only(etat);
    case 'ouvrir-formulaire':
      return openForm(etat, evenement.record);
    case 'quitter-vue':
      return leaveView(etat);
    case 'revenir-liste':
      return { etat: backToList(etat), effets: [{ type: 'formulaire-propre' }] };
    case 'enregistre':
      return {
        etat: reloading(backToList(etat, evenement.message)),
        effets: [{ type: 'formulaire-propre' }, ...AFTER_CHANGE],
      };
    case 'donnees-modifiees':
      return { etat: reloading(etat), effets: AFTER_CHANGE };
    case 'relecture-terminee':
      return only({ ...etat, lectures: Math.max(0, etat.lectures - 1) });
    case 'afficher-message':
      return only({ ...etat, message: evenement.texte });
    case 'donnees-ecrites':
      return {
        etat: { ...etat, message: evenement.texte },
        effets: [{ type: 'recharger' }, { type: 'signaler-modification' }],
      };
    case 'basculer-outils':
      return only({ ...etat, outilsOuverts: !etat.outilsOuverts });
    case 'fermer-outils':
      return only({ ...etat, outilsOuverts: false });
    case 'basculer-actions-ligne': {
      const open = etat.sousVue?.type === 'actions-ligne' && etat.sousVue.id === evenement.id;
      return only({ ...etat, sousVue: open ? null : { type: 'actions-ligne', id: evenement.id } });
    }
    case 'fermer-sous-vue':
      return only({ ...etat, sousVue: null });
    case 'ouvrir-apercu': {
      const { titre, ids, typeDocument } = evenement;
      return only({ ...etat, outilsOuverts: false, sousVue: { type: 'apercu', titre, ids, typeDocument } });
    }
    case 'demander-suppression':
      return askDeletion(etat, evenement.ids, evenement.texte);
    case 'annuler-suppression':
      return only(cancelDeletion(etat));
    case 'confirmer-suppression': {
      const pending = etat.suppression;
      if (!pending || pending.enCours) return only(etat);
      return {
        etat: { ...etat, suppression: { ...pending, enCours: true } },
        effets: [{ type: 'supprimer', ids: pending.ids }],
      };
    }
    case 'suppression-terminee':
      return deletionDone(etat, evenement.ids, evenement.resultat);
    case 'retour':
      return back(etat, evenement.dialogueFormulaire);
    case 'orientation-choisie':
      return only({
        ...etat,
        orientations: {
          ...etat.orientations,
          [evenement.document]: evenement.orientation,
          derniere: evenement.orientation,
        },
        orientationListeChoisie: etat.orientationListeChoisie || evenement.document === 'liste',
        outilsOuverts: false,
      });
    case 'basculer-alignement':
      return only({
        ...etat,
        alignement: toggleAlignmentMode(etat.alignement, evenement.premiereLigne, evenement.premiereColonne),
      });
    case 'choisir-entete':
      return only({ ...etat, alignement: chooseHeading(etat.alignement, evenement.cle, evenement.activer) });
    case 'choisir-cellule': {
      const { id, cle, position, activer } = evenement;
      return only({ ...etat, alignement: chooseBodyCell(etat.alignement, id, cle, position, activer) });
    }
    case 'portee-alignement':
      return only({ ...etat, alignement: { ...etat.alignement, portee: evenement.portee } });
    case 'choix-alignement':
      return saveLayout(etat, applyChoice(etat.layout, etat.alignement, evenement.patch));
    case 'reinitialiser-alignement':
      return saveLayout(etat, defaultModuleLayout());
  }
}
