// Fitting a one-line title into its box: first smaller type down to a readable floor, then tighter
// letter spacing, then smaller type down to the minimum.

export interface TitleFitLimits {
  minPx: number;
  maxPx: number;
}

export interface TitleFit {
  sizePx: number;
  spacingEm: number;
}

const MIN_SPACING_EM = -0.04;
const READABLE_FLOOR_PX = 11.2;
const MAX_ROUNDS = 60;

const round = (value: number, decimals: number) => Number(value.toFixed(decimals));

/**
 * The size and spacing at which `textWidth` fits `available` (within half a pixel), or the smallest
 * reached. An unknown or tiny box (under 40 px) keeps the maximum size.
 */
export function fitTitle(
  textWidth: (fit: TitleFit) => number,
  available: number,
  { minPx, maxPx }: TitleFitLimits,
): TitleFit {
  const fit: TitleFit = { sizePx: maxPx, spacingEm: 0 };
  if (!Number.isFinite(available) || available < 40) return fit;
  const floor = Math.max(minPx, READABLE_FLOOR_PX);
  for (let roundNo = 0; roundNo < MAX_ROUNDS && textWidth(fit) > available + 0.5; roundNo++) {
    if (fit.sizePx > floor) {
      fit.sizePx = Math.max(floor, round(fit.sizePx - 0.4, 2));
    } else if (fit.spacingEm > MIN_SPACING_EM) {
      fit.spacingEm = Math.max(MIN_SPACING_EM, round(fit.spacingEm - 0.005, 3));
    } else if (fit.sizePx > minPx) {
      fit.sizePx = Math.max(minPx, round(fit.sizePx - 0.3, 2));
    } else {
      break;
    }
  }
  return fit;
}

/** Fits an element's own text, measured by the browser, into the element's width. */
export function fitTitleElement(element: HTMLElement, limits: TitleFitLimits): void {
  const apply = ({ sizePx, spacingEm }: TitleFit) => {
    element.style.fontSize = `${sizePx}px`;
    element.style.letterSpacing = spacingEm === 0 ? '' : `${spacingEm}em`;
  };
  apply({ sizePx: limits.maxPx, spacingEm: 0 });
  const fit = fitTitle(
    (candidate) => {
      apply(candidate);
      return element.scrollWidth;
    },
    element.clientWidth,
    limits,
  );
  apply(fit);
}
