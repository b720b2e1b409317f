// Accent- and case-insensitive search over every stored property of a record, envelope included, so
// that a record can be found by any value it holds in its stored form.

import { valueText } from './valueText';

const COMBINING_MARKS = /[\u0300-\u036f]/g;

export function foldText(text: string): string {
  return text.normalize('NFD').replace(COMBINING_MARKS, '').toLowerCase();
}

/** The search box's text as it is compared: folded and trimmed. */
export function searchNeedle(recherche: string): string {
  return foldText(recherche).trim();
}

/** The texts of all stored properties of a record joined by single spaces, before folding. */
export function recordText(record: Readonly<Record<string, unknown>>): string {
  return Object.values(record).map(valueText).join(' ');
}

export function matchesSearch(record: Readonly<Record<string, unknown>>, needle: string): boolean {
  return needle === '' || foldText(recordText(record)).includes(needle);
}
