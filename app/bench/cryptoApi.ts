// What the key-derivation benchmark page offers its driver on `window.cryptoBench`.

export interface PageContext {
  secure: boolean;
  webCrypto: boolean;
  simd: boolean;
}

export interface DerivationMeasure {
  ms: number;
  keysHex: string[];
}

export interface CryptoBench {
  context(): PageContext;
  /** The application's own path: `pbkdf2Sha256Batch` (the worker and its module without WebCrypto). */
  derive(passwords: string[], saltHex: string, iterations: number): Promise<DerivationMeasure>;
  /** The scalar module of browsers without SIMD, on the page itself, one derivation after another. */
  deriveScalarModule(passwords: string[], saltHex: string, iterations: number): Promise<DerivationMeasure>;
}

declare global {
  interface Window {
    cryptoBench?: CryptoBench;
  }
}
