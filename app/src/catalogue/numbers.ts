// Reading stored values as numbers. Texts come from forms, CSV files and older data, so only a plain
// decimal with a point is accepted; anything else counts as 0 rather than spreading NaN into sums.

const DECIMAL_TEXT = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;

export function readNumber(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value !== 'string') return 0;
  const text = value.trim();
  return DECIMAL_TEXT.test(text) ? Number(text) : 0;
}
