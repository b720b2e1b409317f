import { useLayoutEffect, useRef } from 'react';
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

// Inputs by which a reader moves the page; a scroll event alone may also come from the page growing or
// shrinking above the rows, which is not the reader taking over.
const SCROLLING_KEYS = new Set(['PageUp', 'PageDown', 'Home', 'End', 'ArrowUp', 'ArrowDown', ' ']);
const isScrollingKey = (event: KeyboardEvent) =>
  SCROLLING_KEYS.has(event.key) &&
  !(
    event.target instanceof HTMLElement && event.target.closest('input, textarea, select, [contenteditable]')
  );

/**
 * Keeps the list's place: follows it while the list is on screen, and puts it back once each time the
 * list shows again — coming back from another view, or after a reload drew the loading card in its
 * place. It is put back when the whole list is in (the first rows alone may be shorter than the place),
 * before that frame is painted, and not at all if the reader scrolled the first rows meanwhile. The
 * place is kept relative to the top of the list view, so a message that appeared above meanwhile does
 * not move the rows; the first showing of a workspace uses the remembered window position. Following
 * stops while the list is away, so a page that shrinks cannot move the place.
 */
export function useListScroll(
  racine: RefObject<HTMLElement | null>,
  listVisible: boolean,
  listComplete: boolean,
  positionRef: RefObject<ListPosition>,
) {
  const owed = useRef(false);

  // Before the restoring effect below, which may run in the same commit as the showing.
  useLayoutEffect(() => {
    if (listVisible) owed.current = true;
  }, [listVisible]);

  useLayoutEffect(() => {
    if (!listVisible || !listComplete || !owed.current) return;
    owed.current = false;
    const { scrollY, decalage } = positionRef.current;
    const target = decalage === null ? scrollY : window.scrollY + decalage - aboveTop(racine);
    if (target !== window.scrollY) scrollWindowTo(target);
    positionRef.current = { scrollY: window.scrollY, decalage: aboveTop(racine) };
  }, [racine, listVisible, listComplete, positionRef]);

  // A layout effect, so that following stops in the commit that hides the list: the window pulled up by
  // the shorter page must not be taken for the reader's place.
  useLayoutEffect(() => {
    if (!listVisible) return;
    const follow = () => {
      if (owed.current) return;
      positionRef.current = { scrollY: window.scrollY, decalage: aboveTop(racine) };
    };
    const readerMoves = () => {
      owed.current = false;
    };
    const onKey = (event: KeyboardEvent) => {
      if (isScrollingKey(event)) readerMoves();
    };
    window.addEventListener('scroll', follow, { passive: true });
    window.addEventListener('wheel', readerMoves, { passive: true });
    window.addEventListener('touchmove', readerMoves, { passive: true });
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('scroll', follow);
      window.removeEventListener('wheel', readerMoves);
      window.removeEventListener('touchmove', readerMoves);
      window.removeEventListener('keydown', onKey);
    };
  }, [racine, listVisible, positionRef]);
}

function aboveTop(racine: RefObject<HTMLElement | null>) {
  return -(racine.current?.getBoundingClientRect().top ?? 0);
}
