// SHA-256 and PBKDF2-HMAC-SHA-256. WebCrypto is used when the page has it; a collaborator's browser
// reaches the sharing server over plain http on the LAN, an insecure context without `crypto.subtle`,
// so the same digests then come from @noble/hashes.

import { pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 as nobleSha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

export interface DigestEngine {
  sha256(data: Uint8Array): Promise<Uint8Array>;
  pbkdf2Sha256(
    password: Uint8Array,
    salt: Uint8Array,
    iterations: number,
    length: number,
  ): Promise<Uint8Array>;
}

// WebCrypto's typings accept only views over a plain ArrayBuffer, not over any ArrayBufferLike.
function plainCopy(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return new Uint8Array(bytes);
}

export function webCryptoEngine(subtle: SubtleCrypto): DigestEngine {
  return {
    async sha256(data) {
      return new Uint8Array(await subtle.digest('SHA-256', plainCopy(data)));
    },
    async pbkdf2Sha256(password, salt, iterations, length) {
      const key = await subtle.importKey('raw', plainCopy(password), 'PBKDF2', false, ['deriveBits']);
      const bits = await subtle.deriveBits(
        { name: 'PBKDF2', hash: 'SHA-256', salt: plainCopy(salt), iterations },
        key,
        length * 8,
      );
      return new Uint8Array(bits);
    },
  };
}

export const nobleEngine: DigestEngine = {
  async sha256(data) {
    return nobleSha256(data);
  },
  pbkdf2Sha256(password, salt, iterations, length) {
    return pbkdf2Async(nobleSha256, password, salt, { c: iterations, dkLen: length });
  },
};

/** The engine for this page, chosen at each call: WebCrypto when present, else the portable one. */
export function currentEngine(): DigestEngine {
  const subtle = globalThis.crypto?.subtle;
  return subtle ? webCryptoEngine(subtle) : nobleEngine;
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
export function pbkdf2Sha256(
  password: string | Uint8Array,
  salt: Uint8Array,
  iterations: number,
  length: number,
): Promise<Uint8Array> {
  return currentEngine().pbkdf2Sha256(asBytes(password), salt, iterations, length);
}
