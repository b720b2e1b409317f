import { describe, expect, it } from 'vitest';
import { isKeyboardOpen } from './keyboard';
import type { KeyboardClues } from './keyboard';
import { isPhoneLayout } from './phoneLayout';
import { fitTitle } from './titleFitting';
import type { FittedTitle } from './titleFitting';

describe('phone layout test', () => {
  it.each([
    [360, 640, false, true],
    [639, 900, false, true],
    [640, 900, false, false],
    [800, 400, true, true],
    [920, 500, true, true],
    [921, 500, true, false],
    [800, 501, true, false],
    [800, 400, false, false],
    [undefined, undefined, true, false],
    [0, 0, false, false],
  ])('%s × %s, coarse pointer %s → phone %s', (largeur, hauteur, pointeurGrossier, phone) => {
    expect(isPhoneLayout({ largeur, hauteur, pointeurGrossier })).toBe(phone);
  });
});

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

describe('title fitting', () => {
  // A text 10 characters wide: each character takes its size in px plus the letter spacing.
  const width = (fit: FittedTitle) => 10 * (fit.taillePx + fit.espacementEm * fit.taillePx);
  const header = { minPx: 10, maxPx: 16.5 };

  it('leaves a title that fits at its maximum', () => {
    expect(fitTitle(header, 200, width)).toEqual({ taillePx: 16.5, espacementEm: 0 });
  });

  it('stops at once when the room is unknown or under 40 px', () => {
    expect(fitTitle(header, undefined, width)).toEqual({ taillePx: 16.5, espacementEm: 0 });
    expect(fitTitle(header, 39, width)).toEqual({ taillePx: 16.5, espacementEm: 0 });
  });

  it('shrinks the size in 0.4 px steps first', () => {
    // 150 px holds 15 px characters: 16.5 → 16.1 → 15.7 → 15.3 → 14.9.
    expect(fitTitle(header, 150, width)).toEqual({ taillePx: 14.9, espacementEm: 0 });
  });

  it('tightens the spacing at the readable floor before going under it', () => {
    const fit = fitTitle(header, 110, width);
    expect(fit.taillePx).toBe(11.2);
    expect(fit.espacementEm).toBeLessThan(0);
    expect(width(fit)).toBeLessThanOrEqual(110.5);
  });

  it('ends at the minimum size and spacing when nothing fits', () => {
    expect(fitTitle(header, 40, width)).toEqual({ taillePx: 10, espacementEm: -0.04 });
  });

  it('gives up after 60 rounds', () => {
    let rounds = 0;
    fitTitle({ minPx: 1, maxPx: 100 }, 40, () => {
      rounds += 1;
      return 1000;
    });
    expect(rounds).toBe(60);
  });
});
