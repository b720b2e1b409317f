// Reed–Solomon error correction over GF(256) with the field polynomial x⁸ + x⁴ + x³ + x² + 1, as QR
// codes use it.

const FIELD_POLYNOMIAL = 0x11d;

function multiply(a: number, b: number): number {
  let product = 0;
  for (let bit = 7; bit >= 0; bit--) {
    product = (product << 1) ^ ((product >>> 7) * FIELD_POLYNOMIAL);
    product ^= ((b >>> bit) & 1) * a;
  }
  return product & 0xff;
}

/** Coefficients (highest degree first, leading 1 omitted) of ∏ (x − αⁱ) for i in 0 … degree − 1. */
function generatorPolynomial(degree: number): number[] {
  const coefficients = new Array<number>(degree).fill(0);
  coefficients[degree - 1] = 1;
  let root = 1;
  for (let i = 0; i < degree; i++) {
    for (let j = 0; j < degree; j++) {
      const next = j + 1 < degree ? coefficients[j + 1]! : 0;
      coefficients[j] = multiply(coefficients[j]!, root) ^ next;
    }
    root = multiply(root, 0x02);
  }
  return coefficients;
}

/** The `ecCount` error-correction codewords of one block of data codewords. */
export function errorCorrectionCodewords(data: readonly number[], ecCount: number): number[] {
  const generator = generatorPolynomial(ecCount);
  const remainder = new Array<number>(ecCount).fill(0);
  for (const codeword of data) {
    const factor = codeword ^ remainder.shift()!;
    remainder.push(0);
    generator.forEach((coefficient, i) => {
      remainder[i] = remainder[i]! ^ multiply(coefficient, factor);
    });
  }
  return remainder;
}
