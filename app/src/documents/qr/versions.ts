// Level-L parameters of the QR versions a short link needs. Every block of a version has the same
// number of data codewords at this level, so one block size per version is enough.

export interface QrVersion {
  readonly numero: number;
  readonly dataCodewords: number;
  readonly ecCodewordsPerBlock: number;
  readonly blocks: number;
  readonly alignmentCentres: readonly number[];
}

export const QR_VERSIONS: readonly QrVersion[] = [
  { numero: 1, dataCodewords: 19, ecCodewordsPerBlock: 7, blocks: 1, alignmentCentres: [] },
  { numero: 2, dataCodewords: 34, ecCodewordsPerBlock: 10, blocks: 1, alignmentCentres: [6, 18] },
  { numero: 3, dataCodewords: 55, ecCodewordsPerBlock: 15, blocks: 1, alignmentCentres: [6, 22] },
  { numero: 4, dataCodewords: 80, ecCodewordsPerBlock: 20, blocks: 1, alignmentCentres: [6, 26] },
  { numero: 5, dataCodewords: 108, ecCodewordsPerBlock: 26, blocks: 1, alignmentCentres: [6, 30] },
  { numero: 6, dataCodewords: 136, ecCodewordsPerBlock: 18, blocks: 2, alignmentCentres: [6, 34] },
  { numero: 7, dataCodewords: 156, ecCodewordsPerBlock: 20, blocks: 2, alignmentCentres: [6, 22, 38] },
  { numero: 8, dataCodewords: 194, ecCodewordsPerBlock: 24, blocks: 2, alignmentCentres: [6, 24, 42] },
];

/** Side of the code in modules. */
export function moduleCount(version: QrVersion): number {
  return 17 + 4 * version.numero;
}

/** Bytes a version holds in byte mode: the mode indicator and the 8-bit count take two codewords. */
export function byteCapacity(version: QrVersion): number {
  return version.dataCodewords - 2;
}

/** The smallest version that holds `byteLength` bytes, else the largest (the caller truncates). */
export function versionFor(byteLength: number): QrVersion {
  return QR_VERSIONS.find((version) => byteCapacity(version) >= byteLength) ?? largestVersion();
}

export function largestVersion(): QrVersion {
  return QR_VERSIONS[QR_VERSIONS.length - 1]!;
}
