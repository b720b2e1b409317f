import { useEffect, useRef } from 'react';

export function scrollWindowTo(top: number) {
  window.scrollTo({ top, left: 0, behavior: 'instant' });
}

/**
 * The list's scroll position: followed while the list is on screen, and put back on the next frame each
 * time the list shows again — coming back from another view, or after a reload drew the loading card
 * in its place. Following stops while the list is away, so a page that shrinks meanwhile cannot move
 * the position.
 */
export function useListScroll(listShown: boolean, initial: number) {
  const position = useRef(initial);
  useEffect(() => {
    if (!listShown) return;
    const follow = () => {
      position.current = window.scrollY;
    };
    const frame = requestAnimationFrame(() => {
      if (window.scrollY !== position.current) scrollWindowTo(position.current);
      window.addEventListener('scroll', follow, { passive: true });
    });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('scroll', follow);
    };
  }, [listShown]);
  return position;
}
