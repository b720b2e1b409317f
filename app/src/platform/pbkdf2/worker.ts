// The derivation worker: key derivations take a noticeable fraction of a second each and would
// freeze the page if they ran on it. The WebAssembly module is fetched on the first request, never
// with the page.

import { pbkdf2 } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import scalarModuleUrl from '$wasm/pbkdf2-scalar.wasm?url';
import simdModuleUrl from '$wasm/pbkdf2-simd.wasm?url';
import { serveDerivations } from './derivationService';
import type { Derive, ServiceScope } from './derivationService';
import { loadPbkdf2Module } from './moduleLoading';
import { deriveWithModule } from './wasmDerivation';

async function fetchModule(url: string): Promise<ArrayBuffer> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`PBKDF2: module not found (${response.status})`);
  return response.arrayBuffer();
}

async function load(): Promise<Derive> {
  // Engines with WebAssembly switched off (some browsers' hardened modes) still get correct, slower keys.
  if (typeof WebAssembly !== 'object') {
    return (requests, iterations, length) =>
      requests.map(({ password, salt }) => pbkdf2(sha256, password, salt, { c: iterations, dkLen: length }));
  }
  const module = await loadPbkdf2Module((variant) =>
    fetchModule(variant === 'simd' ? simdModuleUrl : scalarModuleUrl),
  );
  return (requests, iterations, length) => deriveWithModule(module, requests, iterations, length);
}

serveDerivations(self as unknown as ServiceScope, load);
