import { describe, expect, it } from 'vitest';
import { fittedFontSize } from './TexteAjuste';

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
