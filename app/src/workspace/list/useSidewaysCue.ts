// Tells the table's frame which sides hide columns, so it can shade them: a table wider than its box
// must show that it scrolls sideways.

import { useEffect } from 'react';
import type { RefObject } from 'react';

export function hiddenSides(scrollLeft: number, clientWidth: number, scrollWidth: number) {
  return { gauche: scrollLeft > 1, droite: scrollLeft + clientWidth < scrollWidth - 1 };
}

/** `cadre` holds the scrolling box `boite`; it gets `data-cache-gauche` and `data-cache-droite`. */
export function useSidewaysCue(cadre: RefObject<HTMLElement | null>, boite: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const frame = cadre.current;
    const box = boite.current;
    if (!frame || !box) return;
    const update = () => {
      const sides = hiddenSides(box.scrollLeft, box.clientWidth, box.scrollWidth);
      frame.toggleAttribute('data-cache-gauche', sides.gauche);
      frame.toggleAttribute('data-cache-droite', sides.droite);
    };
    update();
    box.addEventListener('scroll', update, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    observer?.observe(box);
    const table = box.firstElementChild;
    if (table) observer?.observe(table);
    return () => {
      box.removeEventListener('scroll', update);
      observer?.disconnect();
    };
  });
}
