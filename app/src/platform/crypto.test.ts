import { createHash, pbkdf2Sync } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { nobleEngine, pbkdf2Sha256, sha256Hex, sha256HexSync, toHex, webCryptoEngine } from './crypto';

const encoder = new TextEncoder();

const digestInputs: [string, Uint8Array][] = [
  ['empty', new Uint8Array(0)],
  ['abc', encoder.encode('abc')],
  ['accents and typographic quote', encoder.encode('Dédouanement — l’étape « BAE »')],
  ['one block boundary (64 bytes)', new Uint8Array(64).fill(0x61)],
  ['one megabyte of varied bytes', Uint8Array.from({ length: 1 << 20 }, (_, i) => (i * 31) & 0xff)],
];

const pbkdf2Cases: { password: string; salt: Uint8Array; iterations: number; length: number }[] = [
  { password: 'passwd', salt: encoder.encode('salt'), iterations: 1, length: 64 },
  {
    password: '123456',
    salt: Uint8Array.from({ length: 16 }, (_, i) => i * 13),
    iterations: 1000,
    length: 32,
  },
  { password: 'Phrase secrète ✓', salt: new Uint8Array(16), iterations: 4096, length: 32 },
];

function nodeSha256(data: Uint8Array): string {
  return createHash('sha256').update(data).digest('hex');
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('digest engines', () => {
  const engines = [
    ['WebCrypto', webCryptoEngine(globalThis.crypto.subtle)],
    ['@noble/hashes', nobleEngine],
  ] as const;

  it.each(engines)('%s SHA-256 matches node:crypto', async (_name, engine) => {
    for (const [, data] of digestInputs) {
      expect(toHex(await engine.sha256(data))).toBe(nodeSha256(data));
    }
  });

  it.each(engines)('%s PBKDF2-HMAC-SHA-256 matches node:crypto', async (_name, engine) => {
    for (const { password, salt, iterations, length } of pbkdf2Cases) {
      const expected = pbkdf2Sync(password, salt, iterations, length, 'sha256').toString('hex');
      expect(toHex(await engine.pbkdf2Sha256(encoder.encode(password), salt, iterations, length))).toBe(
        expected,
      );
    }
  });

  it('the two paths give identical digests', async () => {
    const [webCrypto, noble] = [engines[0][1], engines[1][1]];
    for (const [, data] of digestInputs) {
      expect(await noble.sha256(data)).toEqual(await webCrypto.sha256(data));
    }
    for (const { password, salt, iterations, length } of pbkdf2Cases) {
      const bytes = encoder.encode(password);
      expect(await noble.pbkdf2Sha256(bytes, salt, iterations, length)).toEqual(
        await webCrypto.pbkdf2Sha256(bytes, salt, iterations, length),
      );
    }
  });
});

describe('page-level helpers', () => {
  const known = {
    text: 'abc',
    sha256: 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad',
  };

  it('hash texts as UTF-8', async () => {
    expect(await sha256Hex(known.text)).toBe(known.sha256);
    expect(sha256HexSync(known.text)).toBe(known.sha256);
    expect(await sha256Hex('é')).toBe(nodeSha256(encoder.encode('é')));
  });

  it('still work in an insecure context, where crypto.subtle and randomUUID are absent', async () => {
    const getRandomValues = globalThis.crypto.getRandomValues.bind(globalThis.crypto);
    vi.stubGlobal('crypto', { getRandomValues });
    expect(globalThis.crypto.subtle).toBeUndefined();

    expect(await sha256Hex(known.text)).toBe(known.sha256);
    const salt = Uint8Array.from({ length: 16 }, (_, i) => 255 - i);
    expect(toHex(await pbkdf2Sha256('000000', salt, 2000, 32))).toBe(
      pbkdf2Sync('000000', salt, 2000, 32, 'sha256').toString('hex'),
    );
  });
});
