import { createHash, pbkdf2Sync } from 'node:crypto';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import {
  pbkdf2Sha256,
  pbkdf2Sha256Batch,
  portableEngine,
  sha256Hex,
  sha256HexSync,
  toHex,
  webCryptoEngine,
} from './crypto';
import type { DigestEngine } from './crypto';
import { deriveWithBuiltModule, workerDouble } from './pbkdf2/testing';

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
  const engines: [string, DigestEngine][] = [['WebCrypto', webCryptoEngine(globalThis.crypto.subtle)]];
  beforeAll(async () => {
    const derive = await deriveWithBuiltModule('simd');
    engines.push([
      'portable (WebAssembly)',
      portableEngine(async (requests, iterations, length) => derive(requests, iterations, length)),
    ]);
  });

  it('SHA-256 matches node:crypto', async () => {
    for (const [name, engine] of engines) {
      for (const [label, data] of digestInputs) {
        expect(toHex(await engine.sha256(data)), `${name}: ${label}`).toBe(nodeSha256(data));
      }
    }
  });

  it('PBKDF2-HMAC-SHA-256 matches node:crypto, one at a time and all together', async () => {
    const expected = pbkdf2Cases.map(({ password, salt, iterations, length }) =>
      pbkdf2Sync(password, salt, iterations, length, 'sha256').toString('hex'),
    );
    for (const [name, engine] of engines) {
      for (const [index, { password, salt, iterations, length }] of pbkdf2Cases.entries()) {
        const [key] = await engine.pbkdf2Sha256(
          [{ password: encoder.encode(password), salt }],
          iterations,
          length,
        );
        expect(toHex(key!), name).toBe(expected[index]);
      }
      const sameCount = pbkdf2Cases.map(({ password, salt }) => ({
        password: encoder.encode(password),
        salt,
      }));
      const keys = await engine.pbkdf2Sha256(sameCount, 1000, 32);
      expect(keys.map(toHex), name).toEqual(
        pbkdf2Cases.map(({ password, salt }) =>
          pbkdf2Sync(password, salt, 1000, 32, 'sha256').toString('hex'),
        ),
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
    // The page's derivations go to its worker: here a double running the real service and module.
    const workers: unknown[] = [];
    vi.stubGlobal(
      'Worker',
      vi.fn(function startWorker() {
        const worker = workerDouble(() => deriveWithBuiltModule('simd'));
        workers.push(worker);
        return worker;
      }),
    );

    expect(await sha256Hex(known.text)).toBe(known.sha256);
    const salt = Uint8Array.from({ length: 16 }, (_, i) => 255 - i);
    expect(toHex(await pbkdf2Sha256('000000', salt, 2000, 32))).toBe(
      pbkdf2Sync('000000', salt, 2000, 32, 'sha256').toString('hex'),
    );
    // A collaborator's first sign-in: four credential digests at the full count, in one call.
    const secrets = ['123456', 'Mot de passe initial', '654321', 'Éé€ nouveau'];
    const keys = await pbkdf2Sha256Batch(
      secrets.map((password) => ({ password, salt })),
      600_000,
      32,
    );
    expect(keys.map(toHex)).toEqual(
      secrets.map((password) => pbkdf2Sync(password, salt, 600_000, 32, 'sha256').toString('hex')),
    );
    expect(workers).toHaveLength(1);
  }, 60_000);

  it('refuse more than four derivations together', async () => {
    const pairs = Array.from({ length: 5 }, () => ({ password: '123456', salt: new Uint8Array(16) }));
    await expect(pbkdf2Sha256Batch(pairs, 1, 32)).rejects.toThrow(RangeError);
  });
});
