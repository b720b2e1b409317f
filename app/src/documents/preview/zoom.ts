// Zoom of the viewer: fitted to the stage's width or to the whole page, or stepped by hand.

export type ZoomMode = 'width' | 'page' | 'manual';

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const ZOOM_STEP = 0.12;
/** Fitted zooms ignore changes this small, so that a scrollbar appearing cannot make the fit oscillate. */
export const FIT_TOLERANCE = 0.004;
const STAGE_MARGIN = 20;
const STAGE_MIN = 240;

export function clampZoom(zoom: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));
}

const round = (value: number, decimals: number) => Number(value.toFixed(decimals));

function widthRatio(stageWidth: number, sheetWidth: number): number {
  return Math.max(stageWidth - STAGE_MARGIN, STAGE_MIN) / sheetWidth;
}

export interface FitInput {
  readonly stageWidth: number;
  readonly stageHeight: number;
  readonly sheetWidth: number;
  /** Height of what is drawn: the sheet, or more when its content overflows it. */
  readonly contentHeight: number;
}

export function fitZoom(mode: Exclude<ZoomMode, 'manual'>, input: FitInput): number {
  const byWidth = Math.min(1, round(widthRatio(input.stageWidth, input.sheetWidth), 4));
  if (mode === 'width') return clampZoom(byWidth);
  const byHeight = Math.max(input.stageHeight - STAGE_MARGIN, STAGE_MIN) / input.contentHeight;
  return clampZoom(Math.min(1, byWidth, round(byHeight, 4)));
}

/** The zoom to keep after a fit: the current one unless the fit moved it noticeably. */
export function settleZoom(current: number, fitted: number): number {
  return Math.abs(fitted - current) > FIT_TOLERANCE ? fitted : current;
}

export function stepZoom(current: number, direction: 1 | -1): number {
  return clampZoom(round(current + direction * ZOOM_STEP, 3));
}

export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)} %`;
}
