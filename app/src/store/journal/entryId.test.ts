import { describe, expect, it } from 'vitest';
import { randomBytes } from '../../platform/random';
import { uuidAbove } from './entryId';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const zeros = (length: number) => new Uint8Array(length);

describe('journal entry ids above the last one', () => {
  it.each([
    ['within the last group', '12345678-9abc-4def-8123-456789abcdef', '12345678-9abc-4def-8123-456789abcdf0'],
    [
      'carrying into the variant nibble',
      '12345678-9abc-4def-8fff-ffffffffffff',
      '12345678-9abc-4def-9000-000000000000',
    ],
    [
      'carrying over the version nibble',
      '12345678-9abc-4fff-bfff-ffffffffffff',
      '12345678-9abd-4000-8000-000000000000',
    ],
  ])('takes the next id %s when the random draw is lowest', (_case, lowerBound, expected) => {
    expect(uuidAbove(lowerBound, zeros)).toBe(expected);
  });

  it('keeps a fresh random id when it already sorts above', () => {
    expect(uuidAbove('00000000-0000-4000-8000-000000000000', () => new Uint8Array(16).fill(0x77))).toBe(
      '77777777-7777-4777-b777-777777777777',
    );
  });

  it('keeps climbing through a long run of same-millisecond entries from a high start', () => {
    let previous = 'fffff000-0000-4000-8000-000000000000';
    for (let i = 0; i < 5000; i += 1) {
      const next = uuidAbove(previous, randomBytes);
      expect(next > previous && UUID_V4.test(next)).toBe(true);
      previous = next;
    }
  });

  it.each([['not-a-uuid'], ['ffffffff-ffff-4fff-bfff-ffffffffffff']])(
    'falls back to a fresh random id after %s',
    (lowerBound) => {
      expect(uuidAbove(lowerBound, randomBytes)).toMatch(UUID_V4);
    },
  );
});
