// Zoom state of the viewer: the fitted modes follow the measured stage and sheet, the manual mode keeps
// what the "−" and "+" presses set.

import { useCallback, useEffect, useState } from 'react';
import type { RefObject } from 'react';
import { fitZoom, settleZoom, stepZoom } from './zoom';
import type { ZoomMode } from './zoom';

interface Measures {
  readonly stageWidth: number;
  readonly stageHeight: number;
  readonly contentHeight: number;
}

export interface ZoomState {
  readonly zoom: number;
  readonly mode: ZoomMode;
  readonly setMode: (mode: ZoomMode) => void;
  readonly step: (direction: 1 | -1) => void;
  /** Height of the drawn sheet once measured. */
  readonly contentHeight: number | undefined;
}

/** The stage and the sheet are measured whenever either changes size (window, full screen, content). */
export function useZoom(
  stage: RefObject<HTMLElement | null>,
  sheet: RefObject<HTMLElement | null>,
  sheetWidth: number,
): ZoomState {
  const [zoom, setZoom] = useState(1);
  const [mode, setMode] = useState<ZoomMode>('width');
  const [measures, setMeasures] = useState<Measures>();

  useEffect(() => {
    const stageElement = stage.current;
    const sheetElement = sheet.current;
    if (!stageElement || !sheetElement || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() =>
      setMeasures({
        stageWidth: stageElement.clientWidth,
        stageHeight: stageElement.clientHeight,
        contentHeight: sheetElement.offsetHeight,
      }),
    );
    observer.observe(stageElement);
    observer.observe(sheetElement);
    return () => observer.disconnect();
  }, [stage, sheet]);

  if (mode !== 'manual' && measures) {
    const settled = settleZoom(zoom, fitZoom(mode, { ...measures, sheetWidth }));
    if (settled !== zoom) setZoom(settled);
  }

  const step = useCallback((direction: 1 | -1) => {
    setMode('manual');
    setZoom((current) => stepZoom(current, direction));
  }, []);

  return { zoom, mode, setMode, step, contentHeight: measures?.contentHeight };
}
