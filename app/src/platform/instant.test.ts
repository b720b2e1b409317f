import { describe, expect, it } from 'vitest';
import { isoInstant } from './instant';

describe('ISO instants', () => {
  it.each([
    [Date.UTC(2026, 10, 29, 8, 15, 2, 431), '2026-11-29T08:15:02.431Z'],
    [Date.UTC(2026, 0, 1, 0, 0, 0, 0), '2026-01-01T00:00:00.000Z'],
    [Date.UTC(2025, 11, 31, 23, 59, 59, 7), '2025-12-31T23:59:59.007Z'],
  ])('writes %d as %s, always with three millisecond digits and Z', (ms, expected) => {
    expect(isoInstant(new Date(ms))).toBe(expected);
  });
});
