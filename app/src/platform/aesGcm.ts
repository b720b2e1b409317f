// AES-256-GCM with a 128-bit tag and no additional data, through WebCrypto. Only the owner's own window
// encrypts (a secure context); a page without `crypto.subtle` gets a clear refusal instead of a crash.

export const AES_KEY_BYTES = 32;
export const GCM_IV_BYTES = 12;
export const GCM_TAG_BYTES = 16;

export class CryptoUnavailableError extends Error {
  constructor() {
    super('Chiffrement indisponible : cette page n’est pas ouverte dans un contexte sécurisé.');
    this.name = 'CryptoUnavailableError';
  }
}

function subtle(): SubtleCrypto {
  const found = globalThis.crypto?.subtle;
  if (!found) throw new CryptoUnavailableError();
  return found;
}

// WebCrypto's typings accept only views over a plain ArrayBuffer, not over any ArrayBufferLike.
function plain(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return bytes.buffer instanceof ArrayBuffer ? (bytes as Uint8Array<ArrayBuffer>) : new Uint8Array(bytes);
}

async function importKey(key: Uint8Array, usage: KeyUsage): Promise<CryptoKey> {
  if (key.length !== AES_KEY_BYTES) throw new RangeError('Une clé AES-256 compte 32 octets.');
  return subtle().importKey('raw', plain(key), 'AES-GCM', false, [usage]);
}

/** The ciphertext followed by its 16-byte tag. */
export async function aesGcmEncrypt(
  key: Uint8Array,
  iv: Uint8Array,
  plaintext: Uint8Array,
): Promise<Uint8Array> {
  const cryptoKey = await importKey(key, 'encrypt');
  const sealed = await subtle().encrypt(
    { name: 'AES-GCM', iv: plain(iv), tagLength: GCM_TAG_BYTES * 8 },
    cryptoKey,
    plain(plaintext),
  );
  return new Uint8Array(sealed);
}

/** Rejects when the tag does not match: wrong key, or any byte of `sealed` or `iv` changed. */
export async function aesGcmDecrypt(
  key: Uint8Array,
  iv: Uint8Array,
  sealed: Uint8Array,
): Promise<Uint8Array> {
  const cryptoKey = await importKey(key, 'decrypt');
  const opened = await subtle().decrypt(
    { name: 'AES-GCM', iv: plain(iv), tagLength: GCM_TAG_BYTES * 8 },
    cryptoKey,
    plain(sealed),
  );
  return new Uint8Array(opened);
}
