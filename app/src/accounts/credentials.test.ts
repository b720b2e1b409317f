import { pbkdf2Sync } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import {
  PBKDF2_ITERATIONS,
  checkPin,
  credentialDigest,
  hasherWithIterationsForTests,
  isValidPin,
  keepPinDigits,
  newSalt,
} from './credentials';

const FIXED_SALT = '00112233445566778899aabbccddeeff';

describe('credential digest', () => {
  it('matches an independent PBKDF2-HMAC-SHA-256 at the production count, 32 bytes, lower-case hex', async () => {
    expect(PBKDF2_ITERATIONS).toBe(600_000);
    for (const secret of ['123456', 'Mot de passe été']) {
      const expected = pbkdf2Sync(secret, Buffer.from(FIXED_SALT, 'hex'), 600_000, 32, 'sha256').toString(
        'hex',
      );
      const digest = await credentialDigest(secret, FIXED_SALT);
      expect(digest).toMatch(/^[0-9a-f]{64}$/);
      expect(digest).toBe(expected);
    }
  });

  it('is the same for the same PIN and salt and differs for another salt', async () => {
    const digest = hasherWithIterationsForTests(1000);
    const first = await digest('482913', FIXED_SALT);
    expect(await digest('482913', FIXED_SALT)).toBe(first);
    expect(await digest('482913', 'ffeeddccbbaa99887766554433221100')).not.toBe(first);
    expect(await digest('482914', FIXED_SALT)).not.toBe(first);
  });

  it('reads an upper-case salt as the same bytes', async () => {
    const digest = hasherWithIterationsForTests(10);
    expect(await digest('123456', FIXED_SALT.toUpperCase())).toBe(await digest('123456', FIXED_SALT));
  });
});

describe('new salt', () => {
  it('is 16 bytes of the random source as 32 lower-case hex digits', () => {
    const salt = newSalt((length) => Uint8Array.from({ length }, (_, i) => i * 17));
    expect(salt).toBe('00112233445566778899aabbccddeeff');
  });

  it('differs from one draw to the next with the real source', () => {
    const salts = new Set(Array.from({ length: 20 }, () => newSalt()));
    expect(salts.size).toBe(20);
    for (const salt of salts) expect(salt).toMatch(/^[0-9a-f]{32}$/);
  });
});

describe('PIN rules', () => {
  it.each([
    ['123456', true],
    ['000000', true],
    ['12345', false],
    ['1234567', false],
    ['12345a', false],
    [' 12345', false],
    ['', false],
    ['１２３４５６', false],
    ['١٢٣٤٥٦', false],
    ['12 345', false],
  ])('%j valid: %s', (pin, valid) => {
    expect(isValidPin(pin)).toBe(valid);
  });

  it.each([
    ['12a3-4', '1234'],
    ['1234567890', '123456'],
    ['１２3', '3'],
    ['abc', ''],
    ['98 76 54', '987654'],
  ])('typing %j keeps %j', (typed, kept) => {
    expect(keepPinDigits(typed)).toBe(kept);
  });
});

describe('PIN check', () => {
  const hasher = hasherWithIterationsForTests(1000);

  it('accepts the right PIN only', async () => {
    const account = { sel_hex: FIXED_SALT, pin_hash_hex: await hasher('246810', FIXED_SALT) };
    expect(await checkPin(account, '246810', hasher)).toBe(true);
    expect(await checkPin(account, '246811', hasher)).toBe(false);
  });

  it('answers false for an account whose salt is not hex', async () => {
    const account = { sel_hex: 'zz', pin_hash_hex: '0'.repeat(64) };
    expect(await checkPin(account, '123456', hasher)).toBe(false);
  });
});
