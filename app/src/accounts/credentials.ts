// Credential digests: a PIN or password is only ever kept as PBKDF2-HMAC-SHA-256 under the account's
// own 16-byte salt. The iteration count is fixed for every device; a slow device waits, it is not
// given a weaker digest.

import { hexToBytes } from '@noble/hashes/utils.js';
import { pbkdf2Sha256Batch, toHex } from '../platform/crypto';
import { randomBytes } from '../platform/random';
import type { RandomSource } from '../platform/random';

export const PBKDF2_ITERATIONS = 600_000;
const DIGEST_BYTES = 32;
const SALT_BYTES = 16;
const PIN_LENGTH = 6;

export interface CredentialRequest {
  secret: string;
  selHex: string;
}

/** Turns a secret and a hex salt into its stored digest; `together` digests up to four at once. */
export interface CredentialHasher {
  (secret: string, selHex: string): Promise<string>;
  together(requests: readonly CredentialRequest[]): Promise<string[]>;
}

/** 16 bytes from the cryptographic random source, as 32 lower-case hex digits. */
export function newSalt(random: RandomSource = randomBytes): string {
  return toHex(random(SALT_BYTES));
}

/**
 * Up to four credential digests computed together, in order. A collaborator's first sign-in needs
 * four (the PIN and password to check, the new PIN and password to store); in a browser without
 * WebCrypto they share one four-lane computation and cost about two digests' time.
 */
export async function credentialDigests(
  requests: readonly CredentialRequest[],
  iterations: number = PBKDF2_ITERATIONS,
): Promise<string[]> {
  const pairs = requests.map(({ secret, selHex }) => ({ password: secret, salt: hexToBytes(selHex) }));
  return (await pbkdf2Sha256Batch(pairs, iterations, DIGEST_BYTES)).map(toHex);
}

/** PBKDF2-HMAC-SHA-256 of the UTF-8 secret under the hex salt, 256 bits as 64 lower-case hex digits. */
export async function credentialDigest(
  secret: string,
  selHex: string,
  iterations: number = PBKDF2_ITERATIONS,
): Promise<string> {
  const [digest] = await credentialDigests([{ secret, selHex }], iterations);
  return digest!;
}

function hasherWithIterations(iterations: number): CredentialHasher {
  const hasher = (secret: string, selHex: string) => credentialDigest(secret, selHex, iterations);
  return Object.assign(hasher, {
    together: (requests: readonly CredentialRequest[]) => credentialDigests(requests, iterations),
  });
}

/** The application's hasher: the full iteration count. */
export const credentialHasher: CredentialHasher = hasherWithIterations(PBKDF2_ITERATIONS);

/**
 * Test seam: a hasher with a lower iteration count, so that tests creating many accounts stay quick.
 * Digests made with it do not match the application's and must never be stored on a real device.
 */
export function hasherWithIterationsForTests(iterations: number): CredentialHasher {
  return hasherWithIterations(iterations);
}

/** Exactly six ASCII digits. */
export function isValidPin(pin: string): boolean {
  return pin.length === PIN_LENGTH && /^[0-9]+$/.test(pin);
}

/** What a PIN field keeps of what is typed: its ASCII digits, at most six. */
export function keepPinDigits(typed: string): string {
  return typed.replace(/[^0-9]/g, '').slice(0, PIN_LENGTH);
}

/**
 * True when the PIN's digest under the account's salt equals its stored digest. A damaged salt (not
 * hex) cannot match anything, so it answers false rather than failing the sign-in screen.
 */
export async function checkPin(
  account: { sel_hex: string; pin_hash_hex: string },
  pin: string,
  hasher: CredentialHasher = credentialHasher,
): Promise<boolean> {
  let digest: string;
  try {
    digest = await hasher(pin, account.sel_hex);
  } catch {
    return false;
  }
  return digest === account.pin_hash_hex;
}
