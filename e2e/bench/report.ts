// Turning the runs into figures and into this benchmark's own section of docs/benchmarks.md.

export const SECTION_START = '<!-- bench:store:start -->';
export const SECTION_END = '<!-- bench:store:end -->';

export interface Spread {
  median: number;
  min: number;
  max: number;
}

export function spreadOf(values: readonly number[]): Spread {
  if (values.length === 0) throw new RangeError('no values');
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
  return { median, min: sorted[0]!, max: sorted[sorted.length - 1]! };
}

/** Milliseconds with the precision that means something at their size. */
export function formatMs(ms: number): string {
  if (ms >= 100) return Math.round(ms).toLocaleString('en-US');
  return ms.toFixed(ms >= 10 ? 1 : 2);
}

/**
 * The document with `section` (markers included) in place of this benchmark's previous section, or
 * added at the end; every other part of the document is kept as it is.
 */
export function withSection(document: string, section: string): string {
  const start = document.indexOf(SECTION_START);
  const end = document.indexOf(SECTION_END, start);
  if (start >= 0 && end >= 0) {
    return document.slice(0, start) + section + document.slice(end + SECTION_END.length);
  }
  const before = document.trim() === '' ? '# Benchmarks\n' : document.replace(/\n*$/, '\n');
  return `${before}\n${section}\n`;
}
