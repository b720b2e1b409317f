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

/** Runs `work` later, telling it whether it may go on working. Returns a cancel. */
type Later = (work: (hasTime: () => boolean) => void) => () => void;

/** While the page is idle where the browser says so, else in short slices shortly after the current work. */
const whenIdle: Later = (work) => {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback((deadline) => work(() => deadline.timeRemaining() > 1));
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(() => {
    const until = performance.now() + 8;
    work(() => performance.now() < until);
  }, 16);
  return () => clearTimeout(handle);
};

/**
 * Builds the search texts of the records a few hundred at a time while the page is idle, so that the
 * first keystroke after opening a large module does not pay for all of them, and the opening itself
 * does not wait for them. Returns a cancel.
 */
export function warmSearchTexts(
  records: readonly Readonly<Record<string, unknown>>[],
  later: Later = whenIdle,
): () => void {
  let index = 0;
  let cancel = () => {};
  const step = (hasTime: () => boolean) => {
    do {
      const end = Math.min(records.length, index + WARM_CHUNK);
      for (; index < end; index += 1) recordSearchText(records[index]!);
    } while (index < records.length && hasTime());
    if (index < records.length) cancel = later(step);
  };
  cancel = later(step);
  return () => cancel();
}
