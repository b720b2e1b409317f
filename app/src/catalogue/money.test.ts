import { describe, expect, it } from 'vitest';
import { formatMoney } from './index';

describe('money format', () => {
  it.each([
    [1234567.5, '1 234 568 FCFA'],
    [-950, '-950 FCFA'],
    ['', '0 FCFA'],
    [undefined, '0 FCFA'],
    [null, '0 FCFA'],
    ['abc', '0 FCFA'],
    [Number.NaN, '0 FCFA'],
    [Number.POSITIVE_INFINITY, '0 FCFA'],
    [0.5, '1 FCFA'],
    [-0.5, '0 FCFA'],
    [2.5, '3 FCFA'],
    [-2.5, '-2 FCFA'],
    [-1234.6, '-1 235 FCFA'],
    [999, '999 FCFA'],
    [1000, '1 000 FCFA'],
    [100000, '100 000 FCFA'],
    [' 25150000 ', '25 150 000 FCFA'],
    [1e21, '1 000 000 000 000 000 000 000 FCFA'],
  ])('formats %s as %j', (value, expected) => {
    expect(formatMoney(value)).toBe(expected);
  });

  it('uses the given currency label and only ordinary spaces', () => {
    const text = formatMoney(1234567, 'CDF');
    expect(text).toBe('1 234 567 CDF');
    expect([...text].every((char) => char !== '\u00a0' && char !== '\u202f')).toBe(true);
  });
});
