// Test support for PDF files: small PNG pictures drawn from a pixel function, and the poppler-utils
// readers run over a produced file.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

type Rgba = readonly [number, number, number, number];

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = (CRC_TABLE[(crc ^ byte) & 0xff] ?? 0) ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

/** An RGBA PNG as a data URL. */
export function pngDataUrl(width: number, height: number, pixel: (x: number, y: number) => Rgba): string {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) raw.set(pixel(x, y), y * (width * 4 + 1) + 1 + x * 4);
  }
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

const CLEAR: Rgba = [0, 0, 0, 0];

/** A wide blue card with a gold bar, like a company logo. */
export const TEST_LOGO = pngDataUrl(240, 120, (x, y) =>
  y > 84 && y < 100 ? [232, 168, 8, 255] : x > 12 && x < 228 && y > 12 && y < 76 ? [29, 63, 145, 255] : CLEAR,
);

/** A dark wavy stroke, like a hand signature. */
export const TEST_SIGNATURE = pngDataUrl(260, 120, (x, y) =>
  Math.abs(y - (60 + 34 * Math.sin(x / 18) * Math.cos(x / 61))) < 3 ? [17, 24, 64, 255] : CLEAR,
);

/** A red ring, like a rubber stamp. */
export const TEST_STAMP = pngDataUrl(160, 160, (x, y) => {
  const distance = Math.hypot(x - 80, y - 80);
  return (distance > 66 && distance < 76) || (distance > 50 && distance < 54) ? [190, 30, 45, 230] : CLEAR;
});

export interface PdfReport {
  readonly path: string;
  readonly info: string;
  readonly fonts: string;
  /** Text of each page, in reading order. */
  readonly pages: readonly string[];
}

const run = (command: string, args: readonly string[]) => execFileSync(command, args, { encoding: 'utf8' });

/** Writes the file under a fresh temporary folder and reads it back with poppler-utils. */
export function readPdf(base64: string, name = 'document.pdf'): PdfReport {
  const path = join(mkdtempSync(join(tmpdir(), 'quaivex-pdf-')), name);
  writeFileSync(path, Buffer.from(base64, 'base64'));
  const text = run('pdftotext', ['-raw', '-enc', 'UTF-8', path, '-']);
  return {
    path,
    info: run('pdfinfo', [path]),
    fonts: run('pdffonts', [path]),
    pages: text.split('\f').slice(0, -1),
  };
}
