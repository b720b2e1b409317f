// The worker's side of the derivations: each message asks for up to four keys and gets them back, or
// the reason they could not be computed. The module is loaded at the first request and kept.

import type { DerivationRequest } from './wasmDerivation';

export interface DerivationMessage {
  id: number;
  requests: DerivationRequest[];
  iterations: number;
  length: number;
}

export type DerivationReply = { id: number; keys: Uint8Array[] } | { id: number; error: string };

export type Derive = (
  requests: readonly DerivationRequest[],
  iterations: number,
  length: number,
) => Uint8Array[];

/** What the service needs of a worker's global scope (and what a test double provides). */
export interface ServiceScope {
  onmessage: ((event: MessageEvent<DerivationMessage>) => void) | null;
  postMessage(reply: DerivationReply, transfer: Transferable[]): void;
}

export function serveDerivations(scope: ServiceScope, load: () => Promise<Derive>): void {
  let loading: Promise<Derive> | undefined;
  scope.onmessage = async ({ data: { id, requests, iterations, length } }) => {
    try {
      // A module that failed to load is fetched again at the next request.
      loading ??= load().catch((error: unknown) => {
        loading = undefined;
        throw error;
      });
      const derive = await loading;
      const keys = derive(requests, iterations, length);
      scope.postMessage(
        { id, keys },
        keys.map((key) => key.buffer),
      );
    } catch (error) {
      scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) }, []);
    }
  };
}
