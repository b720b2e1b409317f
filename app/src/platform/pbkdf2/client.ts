// The page's side of the derivation worker: started at the first derivation, then kept; each call
// is one message, answered in order by the worker.

import type { DerivationMessage, DerivationReply } from './derivationService';
import type { DerivationRequest } from './wasmDerivation';

/** What the client needs of a worker (and what a test double provides). */
export interface WorkerLike {
  onmessage: ((event: MessageEvent<DerivationReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: DerivationMessage): void;
  terminate(): void;
}

export type DeriveInWorker = (
  requests: readonly DerivationRequest[],
  iterations: number,
  length: number,
) => Promise<Uint8Array[]>;

interface Pending {
  resolve(keys: Uint8Array[]): void;
  reject(error: Error): void;
}

export function workerClient(start: () => WorkerLike): DeriveInWorker {
  let worker: WorkerLike | undefined;
  let nextId = 1;
  const pending = new Map<number, Pending>();

  function failAll(error: Error): void {
    for (const waiting of pending.values()) waiting.reject(error);
    pending.clear();
  }

  function running(): WorkerLike {
    if (worker) return worker;
    const started = start();
    started.onmessage = ({ data }) => {
      const waiting = pending.get(data.id);
      if (!waiting) return;
      pending.delete(data.id);
      if ('keys' in data) waiting.resolve(data.keys);
      else waiting.reject(new Error(data.error));
    };
    // A worker that could not start or crashed is replaced at the next derivation.
    started.onerror = (event) => {
      started.terminate();
      if (worker === started) worker = undefined;
      failAll(new Error(`PBKDF2: derivation worker failed (${event.message})`));
    };
    worker = started;
    return started;
  }

  return (requests, iterations, length) =>
    new Promise((resolve, reject) => {
      const id = nextId;
      nextId += 1;
      pending.set(id, { resolve, reject });
      running().postMessage({ id, requests: [...requests], iterations, length });
    });
}

export const deriveInWorker: DeriveInWorker = workerClient(
  () => new Worker(new URL('./worker.ts', import.meta.url)),
);
