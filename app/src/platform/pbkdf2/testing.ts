// Test support: the built WebAssembly modules read from disk, and a worker double that runs the real
// derivation service in this thread.

import { readFileSync } from 'node:fs';
import { serveDerivations } from './derivationService';
import type { DerivationMessage, DerivationReply, Derive, ServiceScope } from './derivationService';
import type { WorkerLike } from './client';
import type { ModuleVariant } from './moduleLoading';
import { deriveWithModule } from './wasmDerivation';
import type { Pbkdf2Exports } from './wasmDerivation';

export function builtModuleBytes(variant: ModuleVariant): Uint8Array<ArrayBuffer> {
  return new Uint8Array(
    readFileSync(new URL(`../../../../build/wasm/pbkdf2-${variant}.wasm`, import.meta.url)),
  );
}

export async function builtModule(variant: ModuleVariant): Promise<Pbkdf2Exports> {
  const { instance } = await WebAssembly.instantiate(builtModuleBytes(variant));
  return instance.exports as unknown as Pbkdf2Exports;
}

export async function deriveWithBuiltModule(variant: ModuleVariant): Promise<Derive> {
  const module = await builtModule(variant);
  return (requests, iterations, length) => deriveWithModule(module, requests, iterations, length);
}

/** A worker whose messages reach the real service asynchronously, as a worker's would. */
export function workerDouble(load: () => Promise<Derive>): WorkerLike {
  const scope: ServiceScope = {
    onmessage: null,
    postMessage(reply: DerivationReply) {
      setTimeout(() => worker.onmessage?.(new MessageEvent('message', { data: reply })));
    },
  };
  const worker: WorkerLike = {
    onmessage: null,
    onerror: null,
    postMessage(message: DerivationMessage) {
      setTimeout(() => scope.onmessage?.(new MessageEvent('message', { data: structuredClone(message) })));
    },
    terminate() {
      scope.onmessage = null;
    },
  };
  serveDerivations(scope, load);
  return worker;
}
