import { describe, expect, it } from 'vitest';
import { fitShape, fittedFontSize } from './TexteAjuste';

describe('font size of a line that must fit its box', () => {
  it.each([
    ['fits already', 20, 180, 200, null],
    ['fits exactly', 20, 200, 200, null],
    ['a quarter too wide', 20, 250, 200, 16],
    ['rounded down so it surely fits', 15, 230, 200, 13],
    ['far too wide: the floor', 20, 1000, 200, 11],
    ['box not laid out yet', 20, 250, 0, null],
  ])('%s', (_case, fontSize, scrollWidth, clientWidth, expected) => {
    expect(fittedFontSize(fontSize, scrollWidth, clientWidth)).toBe(expected);
  });
});

describe('what a new text needs to be fitted again', () => {
  it.each<[string, string | number, string | number, boolean]>([
    ['a count one higher', 10000, 10001, false],
    ['a count as text or as a number', '15', 15, false],
    ['an amount with other digits', '1 234 567 FCFA', '9 876 500 FCFA', false],
    ['one more digit', 9999, 10000, true],
    ['a digit group more', '999 999 FCFA', '1 000 000 FCFA', true],
    ['another currency', '1 500 FCFA', '1 500 EUR', true],
    ['a sign', '1 500', '-1 500', true],
  ])('%s: fitted again: %s', (_case, before, after, refit) => {
    expect(fitShape(before) !== fitShape(after)).toBe(refit);
  });
});
