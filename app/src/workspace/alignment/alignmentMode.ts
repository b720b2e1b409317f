// The alignment tool's state: whether the mode is on, which heading or body cell it edits, and with
// which scope. Pure, so the choices of the alignment bar can be checked without a screen.

import { HEADER_ROW_ID, resolveCell, setGlobalDensity, setOverride } from '../../documents';
import type { CellOverride, ModuleLayout, OverrideScope, ResolvedCell } from '../../documents';
import type { ModuleDefinition } from '../../catalogue';

export interface AlignmentTarget {
  /** Record id, or the heading row id. */
  readonly ligneId: string;
  readonly cle: string;
  /** Visible position of the body row from 1; none for a heading. */
  readonly position?: number;
}

export interface AlignmentState {
  readonly actif: boolean;
  readonly cible: AlignmentTarget | null;
  readonly portee: OverrideScope;
}

export const ALIGNMENT_OFF: AlignmentState = { actif: false, cible: null, portee: 'cellule' };

export function chooseHeading(state: AlignmentState, cle: string, turnOn = false): AlignmentState {
  return { actif: state.actif || turnOn, cible: { ligneId: HEADER_ROW_ID, cle }, portee: 'colonne' };
}

export function chooseBodyCell(
  state: AlignmentState,
  ligneId: string,
  cle: string,
  position: number,
  turnOn = false,
): AlignmentState {
  return { actif: state.actif || turnOn, cible: { ligneId, cle, position }, portee: 'cellule' };
}

/** Turning the mode on without a target aims at the first visible row's first column. */
export function toggleAlignmentMode(
  state: AlignmentState,
  firstVisibleId: string | undefined,
  firstColumn: string | undefined,
): AlignmentState {
  if (state.actif) return { ...state, actif: false };
  if (state.cible === null && firstVisibleId !== undefined && firstColumn !== undefined) {
    return {
      actif: true,
      cible: { ligneId: firstVisibleId, cle: firstColumn, position: 1 },
      portee: 'cellule',
    };
  }
  return { ...state, actif: true };
}

export function columnLabel(module: ModuleDefinition, cle: string): string {
  return module.champs.find((field) => field.cle === cle)?.libelle ?? cle;
}

export function fieldTypeOf(module: ModuleDefinition, cle: string): string {
  return module.champs.find((field) => field.cle === cle)?.type ?? 'texte';
}

export function targetLabel(module: ModuleDefinition, cible: AlignmentTarget | null): string {
  if (cible === null) return 'Cliquez sur une cellule du tableau';
  const label = columnLabel(module, cible.cle);
  return cible.ligneId === HEADER_ROW_ID ? `En-tête · ${label}` : `Ligne ${cible.position ?? 1} · ${label}`;
}

/** Values the bar shows as active: the target's resolved look, or the defaults and the global density. */
export function activeValues(
  module: ModuleDefinition,
  layout: ModuleLayout,
  cible: AlignmentTarget | null,
): ResolvedCell {
  if (cible === null) return { h: 'left', v: 'middle', pad: layout.densiteGlobale };
  return resolveCell(layout, cible.ligneId, cible.cle, fieldTypeOf(module, cible.cle));
}

/** A padding choice without a target sets the global density; every other choice patches the target. */
export function applyChoice(layout: ModuleLayout, state: AlignmentState, patch: CellOverride): ModuleLayout {
  if (state.cible === null) return patch.pad ? setGlobalDensity(layout, patch.pad) : layout;
  return setOverride(layout, state.portee, state.cible, patch);
}
