// Lays a codeword sequence into the module matrix: function patterns, data in the zigzag order, mask
// pattern 0 and the fixed format and version words.

import { moduleCount, type QrVersion } from './versions';

/** Level L with mask pattern 0, already masked as the standard prescribes. */
const FORMAT_WORD_L_MASK0 = 30660;
/** 18-bit version words (only versions 7 and up carry one). */
const VERSION_WORDS: Readonly<Record<number, number>> = { 7: 31892, 8: 34236 };

/** `modules[row][column]`, true for a dark module. */
export type QrModules = readonly (readonly boolean[])[];

function bit(word: number, index: number): boolean {
  return ((word >>> index) & 1) === 1;
}

class MatrixBuilder {
  readonly modules: boolean[][];
  private readonly reserved: boolean[][];

  constructor(readonly size: number) {
    this.modules = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
    this.reserved = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
  }

  setFunction(column: number, row: number, dark: boolean): void {
    this.modules[row]![column] = dark;
    this.reserved[row]![column] = true;
  }

  isFunction(column: number, row: number): boolean {
    return this.reserved[row]![column]!;
  }

  /** A finder pattern and its white separator, clipped at the edges of the code. */
  drawFinder(centreColumn: number, centreRow: number): void {
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++) {
        const column = centreColumn + dx;
        const row = centreRow + dy;
        if (column < 0 || column >= this.size || row < 0 || row >= this.size) continue;
        const distance = Math.max(Math.abs(dx), Math.abs(dy));
        this.setFunction(column, row, distance !== 2 && distance !== 4);
      }
    }
  }

  drawAlignment(centreColumn: number, centreRow: number): void {
    for (let dy = -2; dy <= 2; dy++) {
      for (let dx = -2; dx <= 2; dx++) {
        this.setFunction(centreColumn + dx, centreRow + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
      }
    }
  }

  drawFormat(word: number): void {
    const last = this.size - 1;
    for (let i = 0; i <= 5; i++) this.setFunction(8, i, bit(word, i));
    this.setFunction(8, 7, bit(word, 6));
    this.setFunction(8, 8, bit(word, 7));
    this.setFunction(7, 8, bit(word, 8));
    for (let i = 9; i < 15; i++) this.setFunction(14 - i, 8, bit(word, i));
    for (let i = 0; i < 8; i++) this.setFunction(last - i, 8, bit(word, i));
    for (let i = 8; i < 15; i++) this.setFunction(8, this.size - 15 + i, bit(word, i));
    this.setFunction(8, this.size - 8, true);
  }

  drawVersion(word: number): void {
    for (let i = 0; i < 18; i++) {
      const far = this.size - 11 + (i % 3);
      const near = Math.floor(i / 3);
      this.setFunction(far, near, bit(word, i));
      this.setFunction(near, far, bit(word, i));
    }
  }
}

function drawFunctionPatterns(matrix: MatrixBuilder, version: QrVersion): void {
  const { size } = matrix;
  for (let i = 0; i < size; i++) {
    matrix.setFunction(6, i, i % 2 === 0);
    matrix.setFunction(i, 6, i % 2 === 0);
  }
  matrix.drawFinder(3, 3);
  matrix.drawFinder(size - 4, 3);
  matrix.drawFinder(3, size - 4);

  const centres = version.alignmentCentres;
  const last = centres.length - 1;
  centres.forEach((row, i) => {
    centres.forEach((column, j) => {
      const overlapsFinder = (i === 0 && j === 0) || (i === 0 && j === last) || (i === last && j === 0);
      if (!overlapsFinder) matrix.drawAlignment(column, row);
    });
  });

  matrix.drawFormat(FORMAT_WORD_L_MASK0);
  const versionWord = VERSION_WORDS[version.numero];
  if (versionWord !== undefined) matrix.drawVersion(versionWord);
}

/** Two columns at a time from the right edge, upwards first, skipping the vertical timing column. */
function placeData(matrix: MatrixBuilder, codewords: readonly number[]): void {
  const { size } = matrix;
  const bitCount = codewords.length * 8;
  let index = 0;
  for (let right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    const upwards = ((right + 1) & 2) === 0;
    for (let step = 0; step < size; step++) {
      const row = upwards ? size - 1 - step : step;
      for (const column of [right, right - 1]) {
        if (matrix.isFunction(column, row)) continue;
        if (index < bitCount) {
          matrix.modules[row]![column] = bit(codewords[index >>> 3]!, 7 - (index & 7));
          index++;
        }
        if ((row + column) % 2 === 0) matrix.modules[row]![column] = !matrix.modules[row]![column];
      }
    }
  }
}

export function buildMatrix(version: QrVersion, codewords: readonly number[]): QrModules {
  const matrix = new MatrixBuilder(moduleCount(version));
  drawFunctionPatterns(matrix, version);
  placeData(matrix, codewords);
  return matrix.modules;
}
