// Shrinks a one-line title until it fits: first the size down to a readable floor, then the letter
// spacing, then the size down to the real minimum.

export interface TitleBounds {
  readonly minPx: number;
  readonly maxPx: number;
}

export interface FittedTitle {
  readonly taillePx: number;
  /** Letter spacing in em (0 when untouched). */
  readonly espacementEm: number;
}

export const MIN_LETTER_SPACING_EM = -0.04;
const READABLE_FLOOR_PX = 11.2;
const MAX_ROUNDS = 60;

const round = (value: number, digits: number): number => Number(value.toFixed(digits));

/**
 * `textWidth` measures the text at a size and spacing; `available` is the room for it. The title is
 * left at its maximum when the room is unknown or too small to mean anything.
 */
export function fitTitle(
  bounds: TitleBounds,
  available: number | undefined,
  textWidth: (fit: FittedTitle) => number,
): FittedTitle {
  let fit: FittedTitle = { taillePx: bounds.maxPx, espacementEm: 0 };
  if (available === undefined || !Number.isFinite(available) || available < 40) return fit;
  const floor = Math.max(bounds.minPx, READABLE_FLOOR_PX);
  for (let round_ = 0; round_ < MAX_ROUNDS && textWidth(fit) > available + 0.5; round_ += 1) {
    if (fit.taillePx > floor) {
      fit = { ...fit, taillePx: Math.max(floor, round(fit.taillePx - 0.4, 2)) };
    } else if (fit.espacementEm > MIN_LETTER_SPACING_EM) {
      fit = { ...fit, espacementEm: Math.max(MIN_LETTER_SPACING_EM, round(fit.espacementEm - 0.005, 3)) };
    } else if (fit.taillePx > bounds.minPx) {
      fit = { ...fit, taillePx: Math.max(bounds.minPx, round(fit.taillePx - 0.3, 2)) };
    } else {
      break;
    }
  }
  return fit;
}

/** Fits a title element in place, measuring it with the browser. */
export function fitTitleElement(element: HTMLElement, bounds: TitleBounds): void {
  const apply = (fit: FittedTitle) => {
    element.style.fontSize = `${fit.taillePx}px`;
    element.style.letterSpacing = fit.espacementEm === 0 ? '' : `${fit.espacementEm}em`;
  };
  const available = element.clientWidth;
  const result = fitTitle(bounds, available > 0 ? available : undefined, (fit) => {
    apply(fit);
    return element.scrollWidth;
  });
  apply(result);
}

export function resetTitleElement(element: HTMLElement): void {
  element.style.fontSize = '';
  element.style.letterSpacing = '';
}
