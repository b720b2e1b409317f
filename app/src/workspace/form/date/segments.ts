// Picking the day, month or year of a JJ/MM/AAAA text at once, so that one part can be retyped.

export interface TextRange {
  readonly start: number;
  readonly end: number;
}

export function dateSegmentAt(caret: number): TextRange {
  if (caret <= 2) return { start: 0, end: 2 };
  if (caret <= 5) return { start: 3, end: 5 };
  return { start: 6, end: 10 };
}

export const DOUBLE_TAP_MS = 320;

/** Two taps closer than this make a double tap; touch screens send no double click. */
export function isDoubleTap(previousTapAt: number | undefined, tapAt: number): boolean {
  return previousTapAt !== undefined && tapAt - previousTapAt < DOUBLE_TAP_MS;
}
