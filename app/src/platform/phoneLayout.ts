// Which layout the window calls for. A phone held sideways is wider than 639 px but still a phone:
// a coarse pointer on a short, narrow window counts as one.

export interface WindowShape {
  readonly largeur?: number;
  readonly hauteur?: number;
  readonly pointeurGrossier: boolean;
}

export const PHONE_MAX_WIDTH = 639;
export const DESKTOP_MIN_WIDTH = 1024;

export function isPhoneLayout({ largeur, hauteur, pointeurGrossier }: WindowShape): boolean {
  const width = largeur || 1024;
  const height = hauteur || 800;
  if (width <= PHONE_MAX_WIDTH) return true;
  return pointeurGrossier && height <= 500 && width <= 920;
}

/** The shape of the current window; sizes the browser does not give count as 1024 × 800. */
export function currentWindowShape(): WindowShape {
  if (typeof window === 'undefined') return { pointeurGrossier: false };
  let coarse = false;
  try {
    coarse = window.matchMedia('(pointer: coarse)').matches;
  } catch {
    coarse = false;
  }
  return { largeur: window.innerWidth, hauteur: window.innerHeight, pointeurGrossier: coarse };
}
