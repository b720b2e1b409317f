// SHA-256 and PBKDF2-HMAC-SHA-256. WebCrypto is used when the page has it. A collaborator's browser
// reaches the sharing server over plain http on the LAN, an insecure context without `crypto.subtle`:
// there SHA-256 comes from @noble/hashes and PBKDF2 from the host's C++ library compiled to
// WebAssembly, run in a worker and loaded at the first derivation.

import { sha256 as nobleSha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

export interface Pbkdf2Request {
  password: Uint8Array;
  salt: Uint8Array;
}

export interface DigestEngine {
  sha256(data: Uint8Array): Promise<Uint8Array>;
  /** One key of `length` bytes per request, in request order. */
  pbkdf2Sha256(requests: readonly Pbkdf2Request[], iterations: number, length: number): Promise<Uint8Array[]>;
}

/** The most derivations computed together: the four lanes of one WebAssembly SIMD step. */
export const MAX_PBKDF2_BATCH = 4;

// WebCrypto's typings accept only views over a plain ArrayBuffer, not over any ArrayBufferLike.
function plainCopy(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return new Uint8Array(bytes);
}

export function webCryptoEngine(subtle: SubtleCrypto): DigestEngine {
  async function derive({ password, salt }: Pbkdf2Request, iterations: number, length: number) {
    const key = await subtle.importKey('raw', plainCopy(password), 'PBKDF2', false, ['deriveBits']);
    const bits = await subtle.deriveBits(
      { name: 'PBKDF2', hash: 'SHA-256', salt: plainCopy(salt), iterations },
      key,
      length * 8,
    );
    return new Uint8Array(bits);
  }
  return {
    async sha256(data) {
      return new Uint8Array(await subtle.digest('SHA-256', plainCopy(data)));
    },
    pbkdf2Sha256(requests, iterations, length) {
      return Promise.all(requests.map((request) => derive(request, iterations, length)));
    },
  };
}

export type DerivePbkdf2 = DigestEngine['pbkdf2Sha256'];

/** The engine of pages without WebCrypto, around a PBKDF2 computed elsewhere (the worker). */
export function portableEngine(derive: DerivePbkdf2): DigestEngine {
  return {
    async sha256(data) {
      return nobleSha256(data);
    },
    pbkdf2Sha256: derive,
  };
}

const workerEngine = portableEngine(async (requests, iterations, length) => {
  const { deriveInWorker } = await import('./pbkdf2/client');
  return deriveInWorker(requests, iterations, length);
});

/** The engine for this page, chosen at each call: WebCrypto when present, else the portable one. */
export function currentEngine(): DigestEngine {
  const subtle = globalThis.crypto?.subtle;
  return subtle ? webCryptoEngine(subtle) : workerEngine;
}

function asBytes(data: string | Uint8Array): Uint8Array {
  return typeof data === 'string' ? utf8ToBytes(data) : data;
}

/** Lower-case hexadecimal form of bytes. */
export function toHex(bytes: Uint8Array): string {
  return bytesToHex(bytes);
}

/** SHA-256 of a text (UTF-8) or of bytes, as 64 lower-case hex digits. */
export async function sha256Hex(data: string | Uint8Array): Promise<string> {
  return toHex(await currentEngine().sha256(asBytes(data)));
}

/**
 * SHA-256 computed on the spot. An IndexedDB transaction commits as soon as its code waits on anything
 * other than its own requests, so a digest needed inside one cannot wait for WebCrypto.
 */
export function sha256HexSync(data: string | Uint8Array): string {
  return toHex(nobleSha256(asBytes(data)));
}

/** PBKDF2 with HMAC-SHA-256; `length` is the number of output bytes. A text password is taken as UTF-8. */
export async function pbkdf2Sha256(
  password: string | Uint8Array,
  salt: Uint8Array,
  iterations: number,
  length: number,
): Promise<Uint8Array> {
  const [key] = await pbkdf2Sha256Batch([{ password, salt }], iterations, length);
  return key!;
}

/**
 * Up to four PBKDF2-HMAC-SHA-256 derivations computed together, one key per pair in order: without
 * WebCrypto they share the four lanes of one SIMD computation, in about the time of two.
 */
export function pbkdf2Sha256Batch(
  pairs: readonly { password: string | Uint8Array; salt: Uint8Array }[],
  iterations: number,
  length: number,
): Promise<Uint8Array[]> {
  if (pairs.length > MAX_PBKDF2_BATCH) {
    return Promise.reject(new RangeError(`PBKDF2: at most ${MAX_PBKDF2_BATCH} derivations together`));
  }
  const requests = pairs.map(({ password, salt }) => ({ password: asBytes(password), salt }));
  return currentEngine().pbkdf2Sha256(requests, iterations, length);
}
