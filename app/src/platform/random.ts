// Cryptographic randomness. Only `crypto.getRandomValues` is relied upon: `crypto.randomUUID` is missing
// in insecure contexts such as a collaborator's browser on the LAN.

export type RandomSource = (length: number) => Uint8Array;

export const randomBytes: RandomSource = (length) =>
  globalThis.crypto.getRandomValues(new Uint8Array(length));

/** Formats 16 bytes as a version-4 UUID (version and variant bits overwritten), lower case, 36 characters. */
export function uuidFromBytes(bytes: Uint8Array): string {
  if (bytes.length !== 16) throw new RangeError('Un UUID se forme de 16 octets.');
  const b = new Uint8Array(bytes);
  b[6] = (b[6]! & 0x0f) | 0x40;
  b[8] = (b[8]! & 0x3f) | 0x80;
  const hex = Array.from(b, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** A new random version-4 UUID. */
export function newUuid(random: RandomSource = randomBytes): string {
  return uuidFromBytes(random(16));
}
