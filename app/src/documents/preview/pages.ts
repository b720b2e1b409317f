// How the viewer splits a document into A4 sheets: a fixed number of table rows per sheet, the total row
// and the signature block on the last one.

import type { Orientation } from '../orientation';

export interface SheetSize {
  readonly largeur: number;
  readonly hauteur: number;
}

/** An A4 sheet at 96 pixels per inch. */
export function sheetSize(orientation: Orientation): SheetSize {
  return orientation === 'landscape' ? { largeur: 1123, hauteur: 794 } : { largeur: 794, hauteur: 1123 };
}

export function rowsPerPage(orientation: Orientation): number {
  return orientation === 'landscape' ? 10 : 16;
}

export function pageCount(rowCount: number, orientation: Orientation): number {
  return Math.max(1, Math.ceil(rowCount / rowsPerPage(orientation)));
}

/** Index of the first row and the row count of a page (from 0). */
export function pageRows(page: number, rowCount: number, orientation: Orientation) {
  const perPage = rowsPerPage(orientation);
  const debut = Math.min(page * perPage, rowCount);
  return { debut, fin: Math.min(debut + perPage, rowCount) };
}

/** The subtitle under the sheet's title. */
export function sheetSubtitle(orientation: Orientation, columnCount: number): string {
  const format =
    orientation === 'landscape'
      ? 'Format Paysage (A4 horizontal) (297 × 210 mm)'
      : 'Format Portrait (A4 vertical) (210 × 297 mm)';
  return columnCount > 0 ? `${format} · ${columnCount} colonnes` : format;
}
