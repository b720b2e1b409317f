import { afterEach, describe, expect, it, vi } from 'vitest';
import { newUuid, uuidFromBytes } from './random';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('version-4 UUIDs', () => {
  it.each([
    [new Uint8Array(16), '00000000-0000-4000-8000-000000000000'],
    [new Uint8Array(16).fill(0xff), 'ffffffff-ffff-4fff-bfff-ffffffffffff'],
    [Uint8Array.from({ length: 16 }, (_, i) => i), '00010203-0405-4607-8809-0a0b0c0d0e0f'],
  ])('formats %o with version and variant bits set', (bytes, expected) => {
    expect(uuidFromBytes(bytes)).toBe(expected);
  });

  it('refuses a byte count other than 16', () => {
    expect(() => uuidFromBytes(new Uint8Array(15))).toThrow(RangeError);
  });

  it('draws distinct UUIDs from getRandomValues alone (no randomUUID in insecure contexts)', () => {
    const getRandomValues = vi.fn(globalThis.crypto.getRandomValues.bind(globalThis.crypto));
    vi.stubGlobal('crypto', { getRandomValues });
    const drawn = Array.from({ length: 1000 }, () => newUuid());
    expect(drawn.every((uuid) => UUID_V4.test(uuid))).toBe(true);
    expect(new Set(drawn).size).toBe(drawn.length);
    expect(getRandomValues).toHaveBeenCalledTimes(1000);
  });
});
