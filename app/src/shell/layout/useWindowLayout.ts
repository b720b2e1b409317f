// Width class, phone layout and on-screen keyboard of the window, kept current as it changes.

import { useEffect, useState } from 'react';
import { displayPreferences } from '../preferences/useDisplayPreferences';
import { isKeyboardOpen } from './keyboard';
import {
  DESKTOP_MIN_WIDTH,
  PHONE_MAX_WIDTH,
  currentWindowShape,
  isPhoneLayout,
} from '../../platform/phoneLayout';

export type WidthClass = 'telephone' | 'tablette' | 'bureau';

export interface WindowLayout {
  readonly classe: WidthClass;
  readonly dispositionTelephone: boolean;
  readonly clavierOuvert: boolean;
  /** Grows at every resize or orientation change, for the work that must follow them at once. */
  readonly redimensionnements: number;
}

function widthClass(width: number): WidthClass {
  if (width <= PHONE_MAX_WIDTH) return 'telephone';
  return width < DESKTOP_MIN_WIDTH ? 'tablette' : 'bureau';
}

function keyboardClues(active: Element | null) {
  return {
    largeurFenetre: window.innerWidth,
    hauteurFenetre: window.innerHeight,
    hauteurVisible: window.visualViewport?.height,
    elementActif:
      active instanceof HTMLElement
        ? { tagName: active.tagName, type: active.getAttribute('type') ?? undefined }
        : null,
  };
}

const FOCUS_LEAVE_DELAY_MS = 40;

export function useWindowLayout(): WindowLayout {
  const [layout, setLayout] = useState<WindowLayout>(() => ({
    classe: widthClass(window.innerWidth),
    dispositionTelephone: isPhoneLayout(currentWindowShape()),
    clavierOuvert: isKeyboardOpen(keyboardClues(document.activeElement)),
    redimensionnements: 0,
  }));

  useEffect(() => {
    let waiting: ReturnType<typeof setTimeout> | undefined;
    const cancelWaiting = () => {
      if (waiting !== undefined) clearTimeout(waiting);
      waiting = undefined;
    };
    const evaluateKeyboard = (element: Element | null) =>
      setLayout((previous) => {
        const open = isKeyboardOpen(keyboardClues(element));
        return open === previous.clavierOuvert ? previous : { ...previous, clavierOuvert: open };
      });
    const onShapeChange = () => {
      cancelWaiting();
      const phone = isPhoneLayout(currentWindowShape());
      displayPreferences().setPhoneLayout(phone);
      setLayout((previous) => ({
        classe: widthClass(window.innerWidth),
        dispositionTelephone: phone,
        clavierOuvert: isKeyboardOpen(keyboardClues(document.activeElement)),
        redimensionnements: previous.redimensionnements + 1,
      }));
    };
    const onFocusIn = (event: FocusEvent) => {
      cancelWaiting();
      evaluateKeyboard(event.target instanceof Element ? event.target : null);
    };
    const onFocusOut = () => {
      cancelWaiting();
      waiting = setTimeout(() => evaluateKeyboard(document.activeElement), FOCUS_LEAVE_DELAY_MS);
    };
    const onViewportResize = () => {
      cancelWaiting();
      evaluateKeyboard(document.activeElement);
    };
    window.addEventListener('resize', onShapeChange);
    window.addEventListener('orientationchange', onShapeChange);
    window.visualViewport?.addEventListener('resize', onViewportResize);
    document.addEventListener('focusin', onFocusIn);
    document.addEventListener('focusout', onFocusOut);
    return () => {
      cancelWaiting();
      window.removeEventListener('resize', onShapeChange);
      window.removeEventListener('orientationchange', onShapeChange);
      window.visualViewport?.removeEventListener('resize', onViewportResize);
      document.removeEventListener('focusin', onFocusIn);
      document.removeEventListener('focusout', onFocusOut);
    };
  }, []);

  return layout;
}
