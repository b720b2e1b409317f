import jsQR from 'jsqr';
import { describe, expect, it } from 'vitest';
import { encodeText } from './codewords';
import { errorCorrectionCodewords } from './reedSolomon';
import { qrCode, qrCodeDataUrl } from './index';

const PIXELS_PER_MODULE = 4;
const DATA_URL_PREFIX = 'data:image/svg+xml;charset=utf-8,';
const utf8 = (text: string) => new TextEncoder().encode(text);

function svgOf(dataUrl: string): string {
  expect(dataUrl.startsWith(DATA_URL_PREFIX)).toBe(true);
  return decodeURIComponent(dataUrl.slice(DATA_URL_PREFIX.length));
}

/** Reads the picture back from the SVG alone: view box side and the dark unit squares of the path. */
function pictureOf(svg: string): { side: number; dark: Set<string> } {
  const side = Number(/viewBox="0 0 (\d+) \1"/.exec(svg)?.[1]);
  const path = /<path d="([^"]*)" fill="#111318"\/>/.exec(svg)?.[1] ?? '';
  const squares = [...path.matchAll(/M(\d+) (\d+)h1v1h-1z/g)];
  expect(squares.map((square) => square[0]).join('')).toBe(path);
  return { side, dark: new Set(squares.map(([, x, y]) => `${x},${y}`)) };
}

/** Decodes the data URL with an independent reader, from a raster of the SVG's squares. */
function decode(dataUrl: string) {
  const { side, dark } = pictureOf(svgOf(dataUrl));
  const width = side * PIXELS_PER_MODULE;
  const rgba = new Uint8ClampedArray(width * width * 4);
  for (let py = 0; py < width; py++) {
    for (let px = 0; px < width; px++) {
      const isDark = dark.has(`${Math.floor(px / PIXELS_PER_MODULE)},${Math.floor(py / PIXELS_PER_MODULE)}`);
      rgba.fill(isDark ? 0x11 : 0xff, (py * width + px) * 4, (py * width + px) * 4 + 3);
      rgba[(py * width + px) * 4 + 3] = 0xff;
    }
  }
  const result = jsQR(rgba, width, width, { inversionAttempts: 'dontInvert' });
  if (!result) throw new Error('QR code not decoded');
  return result;
}

function textOfLength(length: number): string {
  return Array.from({ length }, (_, i) => String.fromCharCode(33 + ((i * 7) % 94))).join('');
}

describe('QR codes read back by an independent decoder', () => {
  const capacities = [17, 32, 53, 78, 106, 134, 154, 192];
  const lengths = [...new Set([0, 1, ...capacities.flatMap((c) => [c, c + 1]), 50, 100, 150, 199])].filter(
    (length) => length <= 192,
  );

  it.each(lengths)('%i ASCII bytes', (length) => {
    const text = textOfLength(length);
    const decoded = decode(qrCodeDataUrl(text));
    expect(decoded.binaryData).toEqual([...utf8(text)]);
    expect(decoded.data).toBe(text);
  });

  it.each([
    ['accented letters', 'Dédouanement à Pointe-Noire : reçu, été, où, Œuvre — « BAE » ✓'],
    ['an invitation link', 'http://192.168.1.23:47820/rejoindre-equipe?invite=004217'],
    ['a link through a host name', 'http://bureau-transit.local:47820/rejoindre-equipe?invite=999999'],
  ])('%s', (_, text) => {
    expect(decode(qrCodeDataUrl(text, 200)).data).toBe(text);
  });
});

describe('QR version choice', () => {
  it.each([
    [0, 1, 21],
    [17, 1, 21],
    [18, 2, 25],
    [32, 2, 25],
    [33, 3, 29],
    [106, 5, 37],
    [107, 6, 41],
    [134, 6, 41],
    [135, 7, 45],
    [154, 7, 45],
    [155, 8, 49],
    [192, 8, 49],
  ])('%i bytes give version %i, %i modules', (length, version, size) => {
    const code = qrCode(textOfLength(length));
    expect([code.version, code.size, code.modules.length, code.modules[0]!.length]).toEqual([
      version,
      size,
      size,
      size,
    ]);
  });

  it('counts an accented letter as two bytes', () => {
    expect(qrCode('é'.repeat(8) + 'a').version).toBe(1);
    expect(qrCode('é'.repeat(9)).version).toBe(2);
  });

  it('keeps only the first 192 bytes of a longer text, in version 8', () => {
    const text = textOfLength(200);
    const code = qrCode(text);
    expect(code.version).toBe(8);
    expect([...code.bytes]).toEqual([...utf8(text.slice(0, 192))]);
    expect(decode(qrCodeDataUrl(text)).binaryData).toEqual([...utf8(text.slice(0, 192))]);
  });
});

describe('QR picture', () => {
  it('adds a 4-module quiet zone to the view box and takes the requested size in pixels', () => {
    const svg = svgOf(qrCodeDataUrl('x'.repeat(40), 200));
    expect(qrCode('x'.repeat(40)).version).toBe(3);
    expect(svg).toContain('viewBox="0 0 37 37"');
    expect(svg).toContain('width="200" height="200"');
    expect(svg).toContain('fill="#FFFFFF"');
  });

  it('is 220 pixels wide by default', () => {
    expect(svgOf(qrCodeDataUrl('a'))).toContain('width="220" height="220"');
  });

  it('draws nothing dark inside the quiet zone', () => {
    const { side, dark } = pictureOf(svgOf(qrCodeDataUrl('quiet')));
    for (const square of dark) {
      const [x, y] = square.split(',').map(Number) as [number, number];
      expect(Math.min(x, y)).toBeGreaterThanOrEqual(4);
      expect(Math.max(x, y)).toBeLessThan(side - 4);
    }
  });
});

describe('QR data codewords', () => {
  const pads = (count: number) => Array.from({ length: count }, (_, i) => (i % 2 === 0 ? 236 : 17));

  it.each([
    // mode 0100, count 00000000, terminator 0000
    ['', [0x40, 0x00, ...pads(17)]],
    // mode 0100, count 00000001, byte 01000001, terminator 0000
    ['A', [0x40, 0x14, 0x10, ...pads(16)]],
    // a full version 1: no room left for the terminator
    ['x'.repeat(17), [0x41, 0x17, ...Array.from({ length: 16 }, () => 0x87), 0x80]],
  ])('%j gives the byte-mode stream, terminator and pads', (text, expected) => {
    expect(encodeText(text).codewords.slice(0, 19)).toEqual(expected);
  });
});

describe('Reed–Solomon codewords', () => {
  // Checked with log tables, independently of the bitwise product of the encoder: a valid block is a
  // multiple of the generator, so it vanishes at α⁰ … αⁿ⁻¹.
  const exp: number[] = [];
  const log: number[] = [];
  for (let i = 0, x = 1; i < 255; i++, x = x & 0x80 ? ((x << 1) ^ 0x11d) & 0xff : x << 1) {
    exp[i] = x;
    log[x] = i;
  }
  const times = (a: number, b: number) => (a === 0 || b === 0 ? 0 : exp[(log[a]! + log[b]!) % 255]!);
  const valueAt = (codewords: readonly number[], x: number) =>
    codewords.reduce((sum, codeword) => times(sum, x) ^ codeword, 0);

  it.each([7, 10, 15, 18, 20, 24, 26])('with %i codewords the block vanishes at every root', (ecCount) => {
    const data = Array.from({ length: 40 }, (_, i) => (i * 37 + ecCount) & 0xff);
    const block = [...data, ...errorCorrectionCodewords(data, ecCount)];
    for (let i = 0; i < ecCount; i++) expect(valueAt(block, exp[i]!)).toBe(0);
    block[3] = block[3]! ^ 1;
    expect(Array.from({ length: ecCount }, (_, i) => valueAt(block, exp[i]!)).some((v) => v !== 0)).toBe(
      true,
    );
  });
});
