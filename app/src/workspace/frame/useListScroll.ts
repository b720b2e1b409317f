import { useEffect } from 'react';
import type { RefObject } from 'react';

export interface ListPosition {
  /** The window's scroll position, last seen while the list was on screen. */
  scrollY: number;
  /** How far the top of the list view was above the window's top then; null before the list showed. */
  decalage: number | null;
}

export function scrollWindowTo(top: number) {
  window.scrollTo({ top, left: 0, behavior: 'instant' });
}

/**
 * Keeps the list's place: follows it while the list is on screen, and puts it back on the next frame
 * each time the list shows again — coming back from another view, or after a reload drew the loading
 * card in its place. The place is kept relative to the top of the list view, so a message that appeared
 * above meanwhile does not move the rows; the first showing of a workspace uses the remembered window
 * position. Following stops while the list is away, so a page that shrinks cannot move the place.
 */
export function useListScroll(
  racine: RefObject<HTMLElement | null>,
  listShown: boolean,
  position: RefObject<ListPosition>,
) {
  useEffect(() => {
    if (!listShown) return;
    const aboveTop = () => -(racine.current?.getBoundingClientRect().top ?? 0);
    const follow = () => {
      position.current = { scrollY: window.scrollY, decalage: aboveTop() };
    };
    const frame = requestAnimationFrame(() => {
      const { scrollY, decalage } = position.current;
      const target = decalage === null ? scrollY : window.scrollY + decalage - aboveTop();
      if (target !== window.scrollY) scrollWindowTo(target);
      follow();
      window.addEventListener('scroll', follow, { passive: true });
    });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('scroll', follow);
    };
  }, [racine, listShown, position]);
}
