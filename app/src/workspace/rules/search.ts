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

const WARM_CHUNK = 400;

/**
 * Builds the search texts of the records a few hundred at a time between other tasks, so that the
 * first keystroke after opening a large module does not pay for all of them. Returns a cancel.
 */
export function warmSearchTexts(records: readonly Readonly<Record<string, unknown>>[]): () => void {
  let index = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const step = () => {
    const end = Math.min(records.length, index + WARM_CHUNK);
    for (; index < end; index += 1) recordSearchText(records[index]!);
    timer = index < records.length ? setTimeout(step, 0) : undefined;
  };
  timer = setTimeout(step, 0);
  return () => clearTimeout(timer);
}
