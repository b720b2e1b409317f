// Renders documents off the window's thread: a long list statement takes seconds of layout, during
// which the window must stay responsive. Receives a document model, answers with the PDF as base64.

import type { DocumentModel } from '../model/types';
import { pdfDefinition } from './definition';
import { pdfEngine } from './engine';

export interface RenderRequest {
  readonly id: number;
  readonly model: DocumentModel;
}

export type RenderAnswer =
  { readonly id: number; readonly base64: string } | { readonly id: number; readonly erreur: string };

interface WorkerScope {
  postMessage(answer: RenderAnswer): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<RenderRequest>) => void): void;
}

const scope = globalThis as unknown as WorkerScope;

scope.addEventListener('message', ({ data: { id, model } }) => {
  pdfEngine()
    .then((engine) => engine.renderBase64(pdfDefinition(model)))
    .then(
      (base64) => scope.postMessage({ id, base64 }),
      (error: unknown) =>
        scope.postMessage({ id, erreur: error instanceof Error ? error.message : String(error) }),
    );
});
