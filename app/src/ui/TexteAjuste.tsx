// One line of text that never wraps and, when its box is too narrow, shrinks its font until it fits
// (down to a floor, past which it is cut): an amount must never be split across two lines.

import { useLayoutEffect, useRef } from 'react';
import type { ReactNode } from 'react';

const SMALLEST_SCALE = 0.55;

/**
 * What the text's width depends on: digits all take the same width (the page sets tabular figures), so a
 * new amount of the same shape keeps the fit of the last one and needs no layout to be measured again.
 */
export function fitShape(children: ReactNode): ReactNode {
  return typeof children === 'string' || typeof children === 'number'
    ? String(children).replace(/\d/g, '0')
    : children;
}

/** The font size, in px, at which a line `scrollWidth` wide fits `clientWidth`; null when it fits. */
export function fittedFontSize(fontSize: number, scrollWidth: number, clientWidth: number): number | null {
  if (scrollWidth <= clientWidth || scrollWidth === 0 || clientWidth <= 0) return null;
  const size = Math.floor(fontSize * (clientWidth / scrollWidth) * 10) / 10;
  return Math.max(size, Math.round(fontSize * SMALLEST_SCALE * 10) / 10);
}

export function TexteAjuste({
  className,
  children,
  testId,
}: {
  className?: string;
  children: ReactNode;
  testId?: string;
}) {
  const ref = useRef<HTMLElement>(null);
  const shape = fitShape(children);

  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const fit = () => {
      element.style.fontSize = '';
      const size = fittedFontSize(
        Number.parseFloat(getComputedStyle(element).fontSize),
        element.scrollWidth,
        element.clientWidth,
      );
      if (size !== null) element.style.fontSize = `${size}px`;
    };
    fit();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(fit);
    observer.observe(element.parentElement ?? element);
    return () => observer.disconnect();
  }, [shape]);

  return (
    <strong
      ref={ref}
      className={`korvel-texte-ajuste${className ? ` ${className}` : ''}`}
      data-testid={testId}
    >
      {children}
    </strong>
  );
}
