// Choosing and instantiating the key-derivation module: the four-lane build where the engine has
// WebAssembly SIMD, the scalar build otherwise.

import type { Pbkdf2Exports } from './wasmDerivation';

/** The smallest module that needs SIMD: one function returning a 128-bit vector constant. */
const SIMD_PROBE = Uint8Array.of(
  ...[0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00], // magic and version
  ...[0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b], // one type: () -> v128
  ...[0x03, 0x02, 0x01, 0x00], // one function of that type
  ...[0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, ...new Array<number>(16).fill(0), 0x0b], // v128.const 0
);

export function supportsWasmSimd(validate: (bytes: BufferSource) => boolean = WebAssembly.validate): boolean {
  try {
    return validate(SIMD_PROBE);
  } catch {
    return false;
  }
}

export type ModuleVariant = 'simd' | 'scalar';

/** Fetches the variant this engine can run and instantiates it (the module has no imports). */
export async function loadPbkdf2Module(
  fetchBytes: (variant: ModuleVariant) => Promise<BufferSource>,
  simd: boolean = supportsWasmSimd(),
): Promise<Pbkdf2Exports> {
  const bytes = await fetchBytes(simd ? 'simd' : 'scalar');
  const { instance } = await WebAssembly.instantiate(bytes);
  return instance.exports as unknown as Pbkdf2Exports;
}
