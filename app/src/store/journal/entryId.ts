// Identifiers of new journal entries. Entries of the same millisecond are ordered by `id`, so an entry
// appended in the same millisecond as the last one must get an `id` above it, or it would sort before
// the entry it is chained to and an untouched journal would fail verification.

import { newUuid } from '../../platform/random';
import type { RandomSource } from '../../platform/random';

const UUID_V4 = /^([0-9a-f]{8})-([0-9a-f]{4})-4([0-9a-f]{3})-([89ab])([0-9a-f]{3})-([0-9a-f]{12})$/;
const RANDOM_BITS = 122n;
const MAX_RANDOM = (1n << RANDOM_BITS) - 1n;
// Each step spends at most this fraction of the room left above the previous id, so that millions of
// same-millisecond entries in a row still find room.
const STEP_SHARE_BITS = 16n;

/** The 122 random bits of a lower-case version-4 UUID, or undefined for any other text. */
function randomBitsOf(uuid: string): bigint | undefined {
  const parts = UUID_V4.exec(uuid);
  if (!parts) return undefined;
  const [, a = '', b = '', c = '', variant = '', d = '', e = ''] = parts;
  const variantLow = BigInt(parseInt(variant, 16) & 0x3);
  return (BigInt(`0x${a}${b}${c}`) << 62n) | (variantLow << 60n) | BigInt(`0x${d}${e}`);
}

function uuidOfRandomBits(bits: bigint): string {
  const hex = (value: bigint, digits: number) => value.toString(16).padStart(digits, '0');
  const head = hex(bits >> 62n, 15);
  const variant = (8n | ((bits >> 60n) & 0x3n)).toString(16);
  const tail = hex(bits & ((1n << 60n) - 1n), 15);
  return `${head.slice(0, 8)}-${head.slice(8, 12)}-4${head.slice(12)}-${variant}${tail.slice(0, 3)}-${tail.slice(3)}`;
}

function randomBigInt(random: RandomSource): bigint {
  return [...random(16)].reduce((value, byte) => (value << 8n) | BigInt(byte), 0n);
}

/**
 * A version-4 UUID above `lowerBound` in text order: a fresh one when it already is, else one drawn from
 * the room just above. A `lowerBound` that is not a version-4 UUID, or the highest one, gets a fresh one.
 */
export function uuidAbove(lowerBound: string, random: RandomSource): string {
  const fresh = newUuid(random);
  const floor = randomBitsOf(lowerBound);
  if (fresh > lowerBound || floor === undefined || floor === MAX_RANDOM) return fresh;
  const span = ((MAX_RANDOM - floor) >> STEP_SHARE_BITS) + 1n;
  return uuidOfRandomBits(floor + 1n + (randomBigInt(random) % span));
}
