// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { RefObject } from 'react';
import { useListScroll } from './useListScroll';
import type { ListPosition } from './useListScroll';

// Where the list view starts on the page; the window moves it up as it scrolls.
const LIST_TOP = 120;
let listTop = LIST_TOP;
let windowY = 0;

function scrollWindow(top: number) {
  windowY = top;
  window.dispatchEvent(new Event('scroll'));
}

function setup(remembered: ListPosition) {
  const racine = {
    current: { getBoundingClientRect: () => ({ top: listTop - windowY }) },
  } as unknown as RefObject<HTMLElement | null>;
  const position: RefObject<ListPosition> = { current: remembered };
  const hook = renderHook(
    ({ visible, complete }: { visible: boolean; complete: boolean }) =>
      useListScroll(racine, visible, complete, position),
    { initialProps: { visible: false, complete: true } },
  );
  const show = (visible: boolean, complete: boolean) => act(() => hook.rerender({ visible, complete }));
  return { position, show };
}

beforeEach(() => {
  windowY = 0;
  listTop = LIST_TOP;
  Object.defineProperty(window, 'scrollY', { configurable: true, get: () => windowY });
  window.scrollTo = ((options: ScrollToOptions) => scrollWindow(options.top ?? 0)) as typeof window.scrollTo;
});

afterEach(() => {
  Reflect.deleteProperty(window, 'scrollY');
});

describe('useListScroll', () => {
  it('puts the remembered window position back when the whole list first shows', () => {
    const { show, position } = setup({ scrollY: 700, decalage: null });
    show(true, true);
    expect(window.scrollY).toBe(700);
    expect(position.current).toEqual({ scrollY: 700, decalage: 700 - LIST_TOP });
  });

  it('waits for the whole list when the first rows show alone, and follows the reader afterwards', () => {
    const { show, position } = setup({ scrollY: 700, decalage: null });
    show(true, false);
    expect(window.scrollY).toBe(0);
    show(true, true);
    expect(window.scrollY).toBe(700);

    act(() => scrollWindow(300));
    show(true, true);
    expect(window.scrollY).toBe(300);
    expect(position.current.scrollY).toBe(300);
  });

  it.each([
    ['the wheel', () => window.dispatchEvent(new Event('wheel'))],
    ['a finger', () => window.dispatchEvent(new Event('touchmove'))],
    ['Page Down', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'PageDown' }))],
  ])('leaves the place to a reader who scrolled the first rows with %s', (_how, move) => {
    const { show, position } = setup({ scrollY: 700, decalage: null });
    show(true, false);
    act(() => {
      move();
      scrollWindow(250);
    });
    show(true, true);
    expect(window.scrollY).toBe(250);
    expect(position.current.scrollY).toBe(250);
  });

  it('does not take a scroll caused by the page changing for the reader', () => {
    const { show } = setup({ scrollY: 700, decalage: null });
    show(true, false);
    act(() => scrollWindow(40));
    show(true, true);
    expect(window.scrollY).toBe(700);
  });

  it('puts the rows back where they were after a reload, even with a message added above them', () => {
    const { show, position } = setup({ scrollY: 0, decalage: null });
    show(true, true);
    act(() => scrollWindow(900));
    show(false, true);
    // The loading card is short: the page shrinks and the window is pulled up, unseen by the list.
    act(() => scrollWindow(100));
    expect(position.current).toEqual({ scrollY: 900, decalage: 900 - LIST_TOP });
    listTop = LIST_TOP + 40;
    show(true, true);
    expect(window.scrollY).toBe(940);
  });
});
