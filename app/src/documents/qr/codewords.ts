// From the text's bytes to the final codeword sequence of a QR code: byte-mode bit stream, padding,
// error correction per block, then the blocks interleaved.

import { errorCorrectionCodewords } from './reedSolomon';
import { byteCapacity, versionFor, type QrVersion } from './versions';

const BYTE_MODE = 0b0100;
const PAD_CODEWORDS = [236, 17] as const;

export interface EncodedText {
  readonly version: QrVersion;
  /** The bytes actually encoded: all of them, or the first ones the largest version holds. */
  readonly bytes: Uint8Array;
  readonly codewords: readonly number[];
}

class BitWriter {
  readonly bits: number[] = [];

  write(value: number, length: number): void {
    for (let bit = length - 1; bit >= 0; bit--) this.bits.push((value >>> bit) & 1);
  }
}

function dataCodewords(bytes: Uint8Array, version: QrVersion): number[] {
  const capacityBits = version.dataCodewords * 8;
  const writer = new BitWriter();
  writer.write(BYTE_MODE, 4);
  writer.write(bytes.length, 8);
  for (const byte of bytes) writer.write(byte, 8);
  writer.write(0, Math.min(4, capacityBits - writer.bits.length));
  writer.write(0, (8 - (writer.bits.length % 8)) % 8);

  const codewords: number[] = [];
  for (let i = 0; i < writer.bits.length; i += 8) {
    codewords.push(writer.bits.slice(i, i + 8).reduce((byte, bit) => (byte << 1) | bit, 0));
  }
  for (let pad = 0; codewords.length < version.dataCodewords; pad++) {
    codewords.push(PAD_CODEWORDS[pad % 2]!);
  }
  return codewords;
}

/** Takes the i-th codeword of every block in turn. */
function interleave(blocks: readonly (readonly number[])[]): number[] {
  const result: number[] = [];
  const length = Math.max(...blocks.map((block) => block.length));
  for (let i = 0; i < length; i++) {
    for (const block of blocks) if (i < block.length) result.push(block[i]!);
  }
  return result;
}

export function encodeText(text: string): EncodedText {
  const allBytes = new TextEncoder().encode(text);
  const version = versionFor(allBytes.length);
  const bytes = allBytes.subarray(0, byteCapacity(version));
  const data = dataCodewords(bytes, version);
  const blockLength = version.dataCodewords / version.blocks;
  const dataBlocks = Array.from({ length: version.blocks }, (_, i) =>
    data.slice(i * blockLength, (i + 1) * blockLength),
  );
  const ecBlocks = dataBlocks.map((block) => errorCorrectionCodewords(block, version.ecCodewordsPerBlock));
  return { version, bytes, codewords: [...interleave(dataBlocks), ...interleave(ecBlocks)] };
}
