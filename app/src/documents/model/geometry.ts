// Page geometry of an A4 sheet in each orientation, in points unless said otherwise, and the size of
// table text, which shrinks as columns are added.

import type { Orientation } from '../orientation';

export interface PageGeometry {
  readonly orientation: Orientation;
  readonly largeurPagePt: number;
  readonly hauteurPagePt: number;
  /** Width between the left and right margins. */
  readonly largeurUtilePt: number;
  readonly margePt: number;
  /** Page margin of the HTML print. */
  readonly margeCssMm: number;
  /** Most columns of a list statement. */
  readonly maxColonnes: number;
  /** Most fields of a blank entry sheet, besides its three fixed columns. */
  readonly maxChampsVierge: number;
  readonly taillePolicePt: number;
}

const GEOMETRIES: Readonly<Record<Orientation, PageGeometry>> = {
  portrait: {
    orientation: 'portrait',
    largeurPagePt: 595.28,
    hauteurPagePt: 841.89,
    largeurUtilePt: 539,
    margePt: 28,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
  },
  landscape: {
    orientation: 'landscape',
    largeurPagePt: 841.89,
    hauteurPagePt: 595.28,
    largeurUtilePt: 786,
    margePt: 28,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
  },
};

export function pageGeometry(orientation: Orientation): PageGeometry {
  return GEOMETRIES[orientation];
}

/** As used in messages. */
export function orientationLabel(orientation: Orientation): string {
  return orientation === 'landscape' ? 'Paysage (A4 horizontal)' : 'Portrait (A4 vertical)';
}

/** "A4 Portrait" or "A4 Paysage", as the footers print it. */
export function formatLabel(orientation: Orientation): string {
  return orientation === 'landscape' ? 'A4 Paysage' : 'A4 Portrait';
}

export function tableFontSize(orientation: Orientation, columnCount: number): number {
  if (orientation === 'landscape') return columnCount >= 8 ? 8 : 8.5;
  return columnCount >= 6 ? 8.2 : 9;
}
