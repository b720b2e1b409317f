import { describe, expect, it } from 'vitest';
import { encodeBase64, utf8Base64 } from './base64';

describe('utf8Base64', () => {
  it.each([
    ['', ''],
    ['Hello', 'SGVsbG8='],
    ['é', 'w6k='],
    ['\uFEFFN°', '77u/TsKw'],
  ])('%j', (text, expected) => {
    expect(utf8Base64(text)).toBe(expected);
  });

  it('encodes texts longer than one slice', () => {
    const text = 'àé;'.repeat(40_000);
    const bytes = Uint8Array.from(atob(utf8Base64(text)), (c) => c.charCodeAt(0));
    expect(new TextDecoder().decode(bytes)).toBe(text);
  });
});

describe('encodeBase64', () => {
  const reference = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

  it.each([
    ['nothing', []],
    ['one byte (two padding signs)', [0xff]],
    ['two bytes (one padding sign)', [0xfb, 0xff]],
    ['three bytes (no padding)', [0x00, 0x10, 0x83]],
    ['every byte value, with one left over', [...Array.from({ length: 256 }, (_, value) => value), 7]],
  ])('encodes %s as the standard alphabet with padding does', (_label, values) => {
    const bytes = Uint8Array.from(values);
    expect(encodeBase64(bytes)).toBe(reference(bytes));
  });

  it('encodes a file of several megabytes', () => {
    const bytes = Uint8Array.from({ length: 3 * 2 ** 20 + 2 }, (_, index) => (index * 2654435761) >>> 24);
    expect(encodeBase64(bytes)).toBe(reference(bytes));
  });
});
