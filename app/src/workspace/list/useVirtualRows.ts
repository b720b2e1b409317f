import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import type { RefObject } from 'react';

// Only the rows near the viewport are in the document; spacer rows stand for the others. Rows are
// single-line, so the measured height of the rendered rows stands for all of them.

const OVERSCAN = 8;

export interface VirtualWindow {
  readonly start: number;
  readonly end: number;
  /** Height of the rows above the window, in px. */
  readonly before: number;
  readonly after: number;
}

function measuredRowHeight(body: HTMLElement): number | undefined {
  const rows = body.querySelectorAll<HTMLElement>('tr[data-ligne]');
  if (rows.length === 0) return undefined;
  const first = rows[0]!.getBoundingClientRect();
  const last = rows[rows.length - 1]!.getBoundingClientRect();
  const height = (last.bottom - first.top) / rows.length;
  return height > 0 ? height : undefined;
}

export function useVirtualRows(
  count: number,
  bodyRef: RefObject<HTMLTableSectionElement | null>,
  estimatedRowHeight: number,
): VirtualWindow {
  const [rowHeight, setRowHeight] = useState(estimatedRowHeight);
  // The first frame draws one screen at most, the table's top unknown yet: rows past it are not seen.
  const [range, setRange] = useState(() => ({
    start: 0,
    end: Math.ceil((window.innerHeight || 800) / estimatedRowHeight),
  }));

  const update = useCallback(() => {
    const body = bodyRef.current;
    if (!body) return;
    const measured = measuredRowHeight(body);
    // The window is worked out with the measured height at once: one more pass before the paint, not two.
    const height = measured !== undefined && Math.abs(measured - rowHeight) > 0.5 ? measured : rowHeight;
    if (height !== rowHeight) setRowHeight(height);
    const top = body.getBoundingClientRect().top;
    const viewport = window.innerHeight || 800;
    const start = Math.max(0, Math.min(count, Math.floor(-top / height) - OVERSCAN));
    const end = Math.max(start, Math.min(count, Math.ceil((viewport - top) / height) + OVERSCAN));
    setRange((previous) => (previous.start === start && previous.end === end ? previous : { start, end }));
  }, [bodyRef, count, rowHeight]);

  useLayoutEffect(update, [update]);

  useEffect(() => {
    let frame = 0;
    const schedule = () => {
      if (frame === 0) {
        frame = requestAnimationFrame(() => {
          frame = 0;
          update();
        });
      }
    };
    // Capturing on the document also hears scrolling containers of the shell, not only the window;
    // the observer hears row heights change with the table's density.
    document.addEventListener('scroll', schedule, { capture: true, passive: true });
    window.addEventListener('resize', schedule);
    const observer = typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(schedule);
    if (bodyRef.current) observer?.observe(bodyRef.current);
    return () => {
      document.removeEventListener('scroll', schedule, { capture: true });
      window.removeEventListener('resize', schedule);
      observer?.disconnect();
      cancelAnimationFrame(frame);
    };
  }, [bodyRef, update]);

  const start = Math.min(range.start, count);
  const end = Math.min(Math.max(range.end, start), count);
  return { start, end, before: start * rowHeight, after: (count - end) * rowHeight };
}
