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

// Records are replaced as a whole on every reload, so a record object's text never changes.
const searchTexts = new WeakMap<object, string>();

export function recordSearchText(record: Readonly<Record<string, unknown>>): string {
  let text = searchTexts.get(record);
  if (text === undefined) {
    text = foldText(Object.values(record).map(valueText).join(' '));
    searchTexts.set(record, text);
  }
  return text;
}

export function matchesSearch(record: Readonly<Record<string, unknown>>, needle: string): boolean {
  return needle === '' || recordSearchText(record).includes(needle);
}
