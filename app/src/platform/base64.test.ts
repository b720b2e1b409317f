import { describe, expect, it } from 'vitest';
import { utf8Base64 } from './base64';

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
