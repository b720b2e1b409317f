import { describe, expect, it } from 'vitest';
import { isKeyboardOpen } from './keyboard';
import type { KeyboardClues } from './keyboard';

describe('on-screen keyboard detection', () => {
  const phone = (over: Partial<KeyboardClues>): KeyboardClues => ({
    largeurFenetre: 360,
    hauteurFenetre: 640,
    hauteurVisible: 640,
    elementActif: null,
    ...over,
  });

  it.each([
    ['nothing focused, full viewport', phone({}), false],
    ['a text input', phone({ elementActif: { tagName: 'INPUT', type: 'text' } }), true],
    ['an input without type', phone({ elementActif: { tagName: 'input' } }), true],
    ['a number input', phone({ elementActif: { tagName: 'INPUT', type: 'tel' } }), true],
    ['a text area', phone({ elementActif: { tagName: 'TEXTAREA' } }), true],
    ['a drop-down list', phone({ elementActif: { tagName: 'SELECT' } }), true],
    ['a check box', phone({ elementActif: { tagName: 'INPUT', type: 'checkbox' } }), false],
    ['a slider', phone({ elementActif: { tagName: 'INPUT', type: 'range' } }), false],
    ['a file picker', phone({ elementActif: { tagName: 'INPUT', type: 'FILE' } }), false],
    ['a button', phone({ elementActif: { tagName: 'BUTTON' } }), false],
    ['a viewport shrunk under 78 %', phone({ hauteurVisible: 499 }), true],
    ['a viewport just over 78 %', phone({ hauteurVisible: 500 }), false],
    [
      'a wide window with a text input',
      phone({ largeurFenetre: 640, elementActif: { tagName: 'INPUT' } }),
      false,
    ],
  ])('%s', (_label, clues, open) => {
    expect(isKeyboardOpen(clues)).toBe(open);
  });
});
