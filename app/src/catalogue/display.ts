// Display rules shared by lists, record views, documents and CSV: which values are amounts, and the
// colour of a status badge.

import type { FieldDefinition } from './types';

const AMOUNT_KEY_PARTS = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'];

/** Shown in the money format: a `montant`, or a `calcule` whose key names an amount. */
export function isAmountField(field: Pick<FieldDefinition, 'cle' | 'type'>): boolean {
  if (field.type === 'montant') return true;
  if (field.type !== 'calcule') return false;
  const key = field.cle.toLowerCase();
  return AMOUNT_KEY_PARTS.some((part) => key.includes(part));
}

export type StatusColour = 'vert' | 'orange' | 'rouge' | 'gris' | 'bleu';

const STATUS_COLOUR_RULES: readonly { readonly couleur: StatusColour; readonly mots: readonly string[] }[] = [
  { couleur: 'vert', mots: ['pay', 'valid', 'term', 'actif', 'service', 'confirm'] },
  { couleur: 'orange', mots: ['attent', 'cours', 'bas', 'planif', 'garage', 'suivi'] },
  { couleur: 'rouge', mots: ['annul', 'rejet', 'retard', 'suspend'] },
  { couleur: 'gris', mots: ['archiv'] },
];

/** Badge colour of a status text; `bleu` is the theme's default badge colour. */
export function statusColour(statut: unknown): StatusColour {
  const text = statut === undefined || statut === null ? '' : String(statut).toLowerCase();
  const rule = STATUS_COLOUR_RULES.find(({ mots }) => mots.some((mot) => text.includes(mot)));
  return rule?.couleur ?? 'bleu';
}
