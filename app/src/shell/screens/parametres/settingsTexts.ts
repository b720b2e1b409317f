// Messages and labels of the settings screen that depend on a value.

import { orientationName } from '../../../documents';
import type { Orientation } from '../../../documents';

export type SettingsKind = 'fiche' | 'liste' | 'vierge';

export const ORIENTATION_ROWS: readonly { type: SettingsKind; libelle: string; sujet: string }[] = [
  { type: 'fiche', libelle: 'Fiches individuelles', sujet: 'des fiches individuelles' },
  { type: 'liste', libelle: 'États récapitulatifs & tableaux', sujet: 'des états récapitulatifs' },
  { type: 'vierge', libelle: 'Fiches vierges terrain (PDF)', sujet: 'des fiches vierges' },
];

export const ORIENTATIONS_RESET_MESSAGE =
  'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).';

export function orientationSavedMessage(type: SettingsKind, orientation: Orientation): string {
  const row = ORIENTATION_ROWS.find((candidate) => candidate.type === type);
  return `Orientation ${row?.sujet ?? ''} enregistrée : ${orientationName(orientation)}.`;
}

export function samplesCreatedMessage(count: number): string {
  return `${count} exemples créés.`;
}

export function samplesRemovedMessage(count: number): string {
  return `${count} exemples supprimés (vos fiches réelles sont préservées).`;
}

/** Phones speak of "dp", the unit their own settings use. */
export function sliderLabel(name: 'Hauteur' | 'Écart libellé', value: number, telephone: boolean): string {
  return `${name} (${value} ${telephone ? 'dp' : 'px'})`;
}

export function previewText(telephone: boolean): string {
  return telephone
    ? 'Saisie 40 dp / 2 dp — compacte et confortable'
    : 'Saisie confortable 16 px — hauteur et espacement appliqués';
}

export function resetLabel(telephone: boolean): string {
  return telephone ? 'Rétablir par défaut (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut';
}
