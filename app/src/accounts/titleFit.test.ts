import { describe, expect, it } from 'vitest';
import { fitTitle } from './titleFit';
import type { TitleFit } from './titleFit';

// A title of `chars` characters, each 0.6 em wide plus the letter spacing.
const widthOf = (chars: number) => (fit: TitleFit) => chars * fit.sizePx * (0.6 + fit.spacingEm);
const SIGN_IN = { minPx: 14, maxPx: 20 };
const HEADER = { minPx: 10, maxPx: 16.5 };

describe('title fitting', () => {
  it('keeps the maximum size when the title fits', () => {
    expect(fitTitle(widthOf(7), 300, SIGN_IN)).toEqual({ sizePx: 20, spacingEm: 0 });
  });

  it('lowers the size first, by 0.4 px steps', () => {
    const fit = fitTitle(widthOf(10), 110, SIGN_IN);
    expect(fit.spacingEm).toBe(0);
    expect(fit.sizePx).toBe(18.4);
    expect(widthOf(10)(fit)).toBeLessThanOrEqual(110.5);
  });

  it('tightens the spacing once the size reaches the sign-in minimum, and stops at -0.04 em', () => {
    const tight = fitTitle(widthOf(10), 80, SIGN_IN);
    expect(tight.sizePx).toBe(14);
    expect(tight.spacingEm).toBeLessThan(0);
    expect(tight.spacingEm).toBeGreaterThanOrEqual(-0.04);
    expect(widthOf(10)(tight)).toBeLessThanOrEqual(80.5);
    expect(fitTitle(widthOf(30), 60, SIGN_IN)).toEqual({ sizePx: 14, spacingEm: -0.04 });
  });

  it('goes below 11.2 px only after the spacing is at its minimum', () => {
    const fit = fitTitle(widthOf(10), 60, HEADER);
    expect(fit.spacingEm).toBe(-0.04);
    expect(fit.sizePx).toBeLessThan(11.2);
    expect(fit.sizePx).toBeGreaterThanOrEqual(10);
  });

  it('leaves an unknown or tiny box alone', () => {
    expect(fitTitle(widthOf(50), Number.NaN, SIGN_IN)).toEqual({ sizePx: 20, spacingEm: 0 });
    expect(fitTitle(widthOf(50), 39, SIGN_IN)).toEqual({ sizePx: 20, spacingEm: 0 });
  });

  it('gives up after 60 rounds', () => {
    let rounds = 0;
    fitTitle(
      () => {
        rounds++;
        return 1e6;
      },
      100,
      { minPx: 1, maxPx: 1000 },
    );
    expect(rounds).toBe(60);
  });
});
