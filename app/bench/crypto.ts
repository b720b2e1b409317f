// The key-derivation benchmark page: times the application's PBKDF2 as a collaborator's browser runs
// it, and the scalar module of browsers without SIMD, and offers them on `window.cryptoBench`.

import scalarModuleUrl from '$wasm/pbkdf2-scalar.wasm?url';
import { pbkdf2Sha256Batch, toHex } from '../src/platform/crypto';
import { loadPbkdf2Module, supportsWasmSimd } from '../src/platform/pbkdf2/moduleLoading';
import { deriveWithModule } from '../src/platform/pbkdf2/wasmDerivation';
import type { Pbkdf2Exports } from '../src/platform/pbkdf2/wasmDerivation';
import type { CryptoBench } from './cryptoApi';

const encoder = new TextEncoder();
const KEY_BYTES = 32;

function saltBytes(saltHex: string): Uint8Array {
  return Uint8Array.from(saltHex.match(/../g) ?? [], (pair) => Number.parseInt(pair, 16));
}

let scalarModule: Promise<Pbkdf2Exports> | undefined;

const cryptoBench: CryptoBench = {
  context() {
    return {
      secure: window.isSecureContext,
      webCrypto: crypto.subtle !== undefined,
      simd: supportsWasmSimd(),
    };
  },

  async derive(passwords, saltHex, iterations) {
    const salt = saltBytes(saltHex);
    const start = performance.now();
    const keys = await pbkdf2Sha256Batch(
      passwords.map((password) => ({ password, salt })),
      iterations,
      KEY_BYTES,
    );
    return { ms: performance.now() - start, keysHex: keys.map(toHex) };
  },

  async deriveScalarModule(passwords, saltHex, iterations) {
    scalarModule ??= loadPbkdf2Module(async () => (await fetch(scalarModuleUrl)).arrayBuffer(), false);
    const module = await scalarModule;
    const salt = saltBytes(saltHex);
    const start = performance.now();
    const keys = passwords.map(
      (password) =>
        deriveWithModule(module, [{ password: encoder.encode(password), salt }], iterations, KEY_BYTES)[0]!,
    );
    return { ms: performance.now() - start, keysHex: keys.map(toHex) };
  },
};

window.cryptoBench = cryptoBench;
