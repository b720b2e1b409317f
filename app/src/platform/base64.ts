// Files handed off as base64 (CSV exports, backups, packages); texts are UTF-8 encoded first.

const ALPHABET = new TextEncoder().encode('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
const PAD = 0x3d;
const asciiDecoder = new TextDecoder();

/**
 * Base64 of bytes, written as ASCII bytes and decoded once: a backup runs to tens of megabytes, where
 * building binary strings for `btoa` costs more than ten times as much.
 */
export function encodeBase64(bytes: Uint8Array): string {
  const out = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  const whole = bytes.length - (bytes.length % 3);
  let at = 0;
  for (let index = 0; index < whole; index += 3) {
    const group = (bytes[index]! << 16) | (bytes[index + 1]! << 8) | bytes[index + 2]!;
    out[at] = ALPHABET[group >> 18]!;
    out[at + 1] = ALPHABET[(group >> 12) & 63]!;
    out[at + 2] = ALPHABET[(group >> 6) & 63]!;
    out[at + 3] = ALPHABET[group & 63]!;
    at += 4;
  }
  const rest = bytes.length - whole;
  if (rest > 0) {
    const group = (bytes[whole]! << 16) | (rest === 2 ? bytes[whole + 1]! << 8 : 0);
    out[at] = ALPHABET[group >> 18]!;
    out[at + 1] = ALPHABET[(group >> 12) & 63]!;
    out[at + 2] = rest === 2 ? ALPHABET[(group >> 6) & 63]! : PAD;
    out[at + 3] = PAD;
  }
  return asciiDecoder.decode(out);
}

/** Base64 of the text's UTF-8 bytes. */
export function utf8Base64(text: string): string {
  return encodeBase64(new TextEncoder().encode(text));
}
