// The texts and keys lists order records by: a value's text, a date's comparable form, and a coarse
// rank of a text under French collation. Shared by the list's sort and the ordered side data of the
// record store, so both always agree on what comes first.

/** Numbers in their plain decimal form, flags as "true" or "false", a missing value as the empty text. */
export function valueText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint')
    return String(value);
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return '';
  }
}

const DATE_TEXT = /^(\d{2})\/(\d{2})\/(\d{4})$/;

/** JJ/MM/AAAA compares as AAAA-MM-JJ; other values as their text. */
export function dateSortText(value: unknown): string {
  const text = valueText(value);
  const match = DATE_TEXT.exec(text);
  return match ? `${match[3]}-${match[2]}-${match[1]}` : text;
}

export const frenchCollator = new Intl.Collator('fr');

const BUCKET_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';

// Every text of one or two characters of the alphabet, in collation order: the bucket edges.
let bucketEdges: readonly string[] | undefined;

function edges(): readonly string[] {
  bucketEdges ??= [...BUCKET_ALPHABET]
    .flatMap((first) => [first, ...[...BUCKET_ALPHABET].map((second) => first + second)])
    .sort(frenchCollator.compare);
  return bucketEdges;
}

/**
 * The number of bucket edges that collate at or before `text`. Counting edges with the collator itself
 * makes the rank never contradict it: a text of lower rank always collates strictly before one of
 * higher rank, so records ordered by rank only need sorting among equal ranks.
 */
export function textSortBucket(text: string): number {
  const list = edges();
  let low = 0;
  let high = list.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (frenchCollator.compare(list[middle]!, text) <= 0) low = middle + 1;
    else high = middle;
  }
  return low;
}
