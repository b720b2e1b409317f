// Per-module look of table cells on screen and on paper: a global density plus horizontal, vertical
// and padding overrides per column or per single cell. Every table resolves a cell through
// `resolveCell`, so the screen, the list statement and the print agree.

import { deviceStorage } from '../platform/storage';
import type { SafeStorage } from '../platform/storage';

export const TABLE_LAYOUT_KEY = 'korvel-table-align-v1';
/** Row identifier of heading cells in cell keys. */
export const HEADER_ROW_ID = '__header__';

export type Density = 'compact' | 'normal' | 'confort';
export type HorizontalAlignment = 'left' | 'center' | 'right';
export type VerticalAlignment = 'top' | 'middle' | 'bottom';

export interface CellOverride {
  readonly h?: HorizontalAlignment;
  readonly v?: VerticalAlignment;
  readonly pad?: Density;
}

export interface ModuleLayout {
  readonly densiteGlobale: Density;
  /** Field key → override of the column's heading and body cells. */
  readonly colonnes: Readonly<Record<string, CellOverride>>;
  /** Cell key (row id "::" field key) → override of that one cell. */
  readonly cellules: Readonly<Record<string, CellOverride>>;
}

export interface ResolvedCell {
  readonly h: HorizontalAlignment;
  readonly v: VerticalAlignment;
  readonly pad: Density;
}

export type OverrideScope = 'colonne' | 'cellule';

export interface CellTarget {
  /** Record id, or `HEADER_ROW_ID` for a heading cell. */
  readonly ligneId: string;
  readonly cle: string;
}

type LayoutStore = Record<string, ModuleLayout>;

export const DENSITIES: readonly Density[] = ['compact', 'normal', 'confort'];
export const HORIZONTAL_ALIGNMENTS: readonly HorizontalAlignment[] = ['left', 'center', 'right'];
export const VERTICAL_ALIGNMENTS: readonly VerticalAlignment[] = ['top', 'middle', 'bottom'];

/** Vertical then horizontal padding on screen and in the HTML print. */
export const PADDING_BY_DENSITY: Readonly<Record<Density, string>> = {
  compact: '6px 9px',
  normal: '10px 12px',
  confort: '14px 16px',
};

export function defaultModuleLayout(): ModuleLayout {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

export function cellKey(ligneId: string, cle: string): string {
  return `${ligneId}::${cle}`;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function oneOf<T extends string>(allowed: readonly T[], value: unknown): T | undefined {
  return allowed.find((candidate) => candidate === value);
}

function sanitiseOverride(value: unknown): CellOverride | undefined {
  if (!isObject(value)) return undefined;
  const h = oneOf(HORIZONTAL_ALIGNMENTS, value.h);
  const v = oneOf(VERTICAL_ALIGNMENTS, value.v);
  const pad = oneOf(DENSITIES, value.pad);
  if (h === undefined && v === undefined && pad === undefined) return undefined;
  return { ...(h && { h }), ...(v && { v }), ...(pad && { pad }) };
}

function sanitiseOverrides(value: unknown): Record<string, CellOverride> {
  const kept: Record<string, CellOverride> = {};
  if (!isObject(value)) return kept;
  for (const [key, override] of Object.entries(value)) {
    const clean = sanitiseOverride(override);
    if (clean) kept[key] = clean;
  }
  return kept;
}

/** Invalid densities become "normal"; overrides keep their valid members and go when none is left. */
export function sanitiseModuleLayout(value: unknown): ModuleLayout {
  if (!isObject(value)) return defaultModuleLayout();
  return {
    densiteGlobale: oneOf(DENSITIES, value.densiteGlobale) ?? 'normal',
    colonnes: sanitiseOverrides(value.colonnes),
    cellules: sanitiseOverrides(value.cellules),
  };
}

function readStore(storage: SafeStorage): LayoutStore {
  const stored = storage.readJson(TABLE_LAYOUT_KEY);
  const layouts: LayoutStore = {};
  if (!isObject(stored)) return layouts;
  for (const [moduleId, layout] of Object.entries(stored)) layouts[moduleId] = sanitiseModuleLayout(layout);
  return layouts;
}

export function readModuleLayout(moduleId: string, storage: SafeStorage = deviceStorage()): ModuleLayout {
  return readStore(storage)[moduleId] ?? defaultModuleLayout();
}

export function saveModuleLayout(
  moduleId: string,
  layout: ModuleLayout,
  storage: SafeStorage = deviceStorage(),
): ModuleLayout {
  const clean = sanitiseModuleLayout(layout);
  const layouts = readStore(storage);
  layouts[moduleId] = clean;
  storage.write(TABLE_LAYOUT_KEY, JSON.stringify(layouts));
  return clean;
}

export function resetModuleLayout(moduleId: string, storage: SafeStorage = deviceStorage()): ModuleLayout {
  return saveModuleLayout(moduleId, defaultModuleLayout(), storage);
}

/** Lays `patch` over the column's or the cell's override; the rest of the layout is unchanged. */
export function setOverride(
  layout: ModuleLayout,
  scope: OverrideScope,
  target: CellTarget,
  patch: CellOverride,
): ModuleLayout {
  if (scope === 'colonne') {
    return {
      ...layout,
      colonnes: { ...layout.colonnes, [target.cle]: { ...layout.colonnes[target.cle], ...patch } },
    };
  }
  const key = cellKey(target.ligneId, target.cle);
  return { ...layout, cellules: { ...layout.cellules, [key]: { ...layout.cellules[key], ...patch } } };
}

export function setGlobalDensity(layout: ModuleLayout, density: Density): ModuleLayout {
  return { ...layout, densiteGlobale: density };
}

const RIGHT_CALCULATED_PARTS = [
  'total',
  'reste',
  'valeur',
  'montant',
  'cout',
  'recette',
  'solde',
  'net',
  'brut',
  'prix',
  'part',
  'ecart',
  'arriere',
  'avance',
  'moyenne',
  'note',
  'taux',
  'qte',
  'quantite',
  'nb',
  'nombre',
];
const RIGHT_KEY_PARTS = [
  'montant',
  'prix',
  'total',
  'reste',
  'solde',
  'tarif',
  'cout',
  'recette',
  'salaire',
  'frais',
  'ecolage',
  'acompte',
  'versement',
  'qte',
  'quantite',
  'moyenne',
];
const CENTRE_KEY_START =
  /^(?:code|ref|reference|numero|num|matricule|immatriculation|prefixe|identifiant|id\b)/;
const CENTRE_KEY_PARTS = ['date', 'statut', 'etat'];

/** Numbers right, dates, statuses and codes centred, other text left. */
export function defaultAlignment(cle: string, type: string): HorizontalAlignment {
  const kind = type.toLowerCase();
  const key = cle.toLowerCase();
  const contains = (parts: readonly string[]) => parts.some((part) => key.includes(part));
  if (kind === 'montant' || kind === 'decimal' || kind === 'entier') return 'right';
  if (kind === 'calcule' ? contains(RIGHT_CALCULATED_PARTS) : contains(RIGHT_KEY_PARTS)) return 'right';
  if (kind === 'date' || kind === 'statut') return 'center';
  if (CENTRE_KEY_START.test(key.trim()) || contains(CENTRE_KEY_PARTS)) return 'center';
  return 'left';
}

/** Cell override, then column override, then the defaults. Headings use the row id `HEADER_ROW_ID`. */
export function resolveCell(layout: ModuleLayout, ligneId: string, cle: string, type: string): ResolvedCell {
  const cell = layout.cellules[cellKey(ligneId, cle)];
  const column = layout.colonnes[cle];
  return {
    h: cell?.h ?? column?.h ?? defaultAlignment(cle, type),
    v: cell?.v ?? column?.v ?? 'middle',
    pad: cell?.pad ?? column?.pad ?? layout.densiteGlobale ?? 'normal',
  };
}

export function countAdjustments(layout: ModuleLayout): number {
  const density = layout.densiteGlobale === 'normal' ? 0 : 1;
  return Object.keys(layout.cellules).length + Object.keys(layout.colonnes).length + density;
}
