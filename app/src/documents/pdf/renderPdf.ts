// Document model → PDF file as base64. In a browser the layout runs in a worker, so that the window
// never freezes on a long document; where workers are missing (or the worker cannot start) it runs here.

import type { DocumentModel } from '../model/types';
import { pdfDefinition } from './definition';
import { pdfEngine } from './engine';
import { canvasToPng, withPdfImages } from './images';
import type { ImageConverter } from './images';
import type { RenderAnswer, RenderRequest } from './pdfWorker';

interface Pending {
  readonly resolve: (base64: string) => void;
  readonly reject: (error: Error) => void;
  readonly model: DocumentModel;
}

let worker: Worker | undefined;
let workerFailed = typeof Worker === 'undefined';
let nextId = 1;
const pending = new Map<number, Pending>();

async function renderHere(model: DocumentModel): Promise<string> {
  return (await pdfEngine()).renderBase64(pdfDefinition(model));
}

/** A worker that cannot start hands its documents back to the window's thread, once and for all. */
function abandonWorker(): void {
  workerFailed = true;
  worker?.terminate();
  worker = undefined;
  const waiting = [...pending.values()];
  pending.clear();
  for (const { model, resolve, reject } of waiting) renderHere(model).then(resolve, reject);
}

function startedWorker(): Worker {
  if (worker) return worker;
  const started = new Worker(new URL('./pdfWorker.ts', import.meta.url), { type: 'module' });
  started.addEventListener('message', ({ data }: MessageEvent<RenderAnswer>) => {
    const waiting = pending.get(data.id);
    if (!waiting) return;
    pending.delete(data.id);
    if ('base64' in data) waiting.resolve(data.base64);
    else waiting.reject(new Error(data.erreur));
  });
  started.addEventListener('error', abandonWorker);
  worker = started;
  return started;
}

function renderInWorker(model: DocumentModel): Promise<string> {
  return new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject, model });
    const request: RenderRequest = { id, model };
    try {
      startedWorker().postMessage(request);
    } catch {
      abandonWorker();
    }
  });
}

export async function renderPdfBase64(
  model: DocumentModel,
  convertImage: ImageConverter = canvasToPng,
): Promise<string> {
  const printable = await withPdfImages(model, convertImage);
  return workerFailed ? renderHere(printable) : renderInWorker(printable);
}
