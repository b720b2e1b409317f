import { pbkdf2Sync } from 'node:crypto';
import { beforeAll, describe, expect, it } from 'vitest';
import { builtModule } from './testing';
import { ITERATIONS_PER_CALL, deriveWithModule } from './wasmDerivation';
import type { DerivationRequest, Pbkdf2Exports } from './wasmDerivation';

const encoder = new TextEncoder();

// A small seeded generator, so that a failing case can be reproduced.
function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

const ALPHABET = ['a', 'Z', '7', ' ', 'É', 'é', '€', '’', '✓', '😀'];

/** A random password of exactly `bytes` UTF-8 bytes, mixing one- to four-byte characters. */
function passwordOfBytes(random: () => number, bytes: number): Uint8Array {
  let text = '';
  while (encoder.encode(text).length < bytes) {
    const candidate = text + ALPHABET[Math.floor(random() * ALPHABET.length)]!;
    text = encoder.encode(candidate).length <= bytes ? candidate : `${text}a`;
  }
  return encoder.encode(text);
}

function randomBytes(random: () => number, length: number): Uint8Array {
  return Uint8Array.from({ length }, () => Math.floor(random() * 256));
}

function expected({ password, salt }: DerivationRequest, iterations: number, length: number): string {
  return pbkdf2Sync(password, salt, iterations, length, 'sha256').toString('hex');
}

function hex(bytes: Uint8Array): string {
  return Buffer.from(bytes).toString('hex');
}

// Password lengths on both sides of the SHA-256 padding edges (55/56) and of the block and HMAC key
// size (64), where the key is hashed first.
const EDGE_LENGTHS = [0, 1, 6, 31, 32, 33, 54, 55, 56, 57, 63, 64, 65, 119, 120, 128, 129, 300];

describe.each([
  ['scalar module', 'scalar'],
  ['SIMD module', 'simd'],
] as const)('key derivation through the %s', (_name, variant) => {
  let module: Pbkdf2Exports;
  beforeAll(async () => {
    module = await builtModule(variant);
  });

  it('has the entry points of its variant', () => {
    expect(typeof module.lanes_iterate).toBe(variant === 'simd' ? 'function' : 'undefined');
  });

  it('matches node:crypto one derivation at a time, around every block edge', () => {
    const random = seededRandom(variant === 'simd' ? 56 : 55);
    EDGE_LENGTHS.forEach((passwordLength, index) => {
      const request = {
        password: passwordOfBytes(random, passwordLength),
        salt: randomBytes(random, [16, 0, 52, 55, 56, 64, 100][index % 7]!),
      };
      const iterations = [1, 2, 17, ITERATIONS_PER_CALL, ITERATIONS_PER_CALL + 1][index % 5]!;
      const length = [32, 1, 33, 64, 100][index % 5]!;
      const [key] = deriveWithModule(module, [request], iterations, length);
      expect(hex(key!), `password ${passwordLength} bytes, case ${index}`).toBe(
        expected(request, iterations, length),
      );
    });
  });

  it('matches node:crypto for four derivations together, whatever their lengths', () => {
    const random = seededRandom(variant === 'simd' ? 4 : 1);
    for (let round = 0; round < 6; round += 1) {
      const requests = Array.from({ length: 4 }, (_, lane) => ({
        password: passwordOfBytes(random, EDGE_LENGTHS[(round * 4 + lane) % EDGE_LENGTHS.length]!),
        salt: randomBytes(random, 16),
      }));
      const length = [32, 48][round % 2]!;
      const keys = deriveWithModule(module, requests, 2_345, length);
      expect(keys.map(hex)).toEqual(requests.map((request) => expected(request, 2_345, length)));
    }
  });

  it('digests the texts people type, over many calls into the module', () => {
    const salt = Uint8Array.from({ length: 16 }, (_, i) => i * 17);
    const requests = ['Éé€', '', '482913', 'mot de passe très long '.repeat(4)].map((text) => ({
      password: encoder.encode(text),
      salt,
    }));
    const iterations = 10 * ITERATIONS_PER_CALL + 1;
    const keys = deriveWithModule(module, requests, iterations, 32);
    expect(keys.map(hex)).toEqual(requests.map((request) => expected(request, iterations, 32)));
  });

  it('runs more than four blocks in turn and keeps each key in its place', () => {
    const random = seededRandom(6);
    const requests = Array.from({ length: 3 }, (_, i) => ({
      password: passwordOfBytes(random, 10 * i),
      salt: randomBytes(random, 16),
    }));
    // Three keys of three blocks: nine blocks, in groups of four, four and one.
    const keys = deriveWithModule(module, requests, 3, 70);
    expect(keys.map(hex)).toEqual(requests.map((request) => expected(request, 3, 70)));
  });

  it('refuses counts, lengths and inputs it cannot honour', () => {
    const request = { password: encoder.encode('123456'), salt: new Uint8Array(16) };
    for (const [iterations, length] of [
      [0, 32],
      [1.5, 32],
      [2 ** 32, 32],
      [1, 0],
      [1, Number.NaN],
    ] as const) {
      expect(() => deriveWithModule(module, [request], iterations, length)).toThrow(RangeError);
    }
    const huge = { password: new Uint8Array(module.input_capacity()), salt: new Uint8Array(16) };
    expect(() => deriveWithModule(module, [huge], 1, 32)).toThrow(RangeError);
    // The module is still usable afterwards.
    expect(hex(deriveWithModule(module, [request], 5, 32)[0]!)).toBe(expected(request, 5, 32));
  });
});
