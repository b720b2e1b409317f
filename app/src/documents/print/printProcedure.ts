// Printing goes through an invisible frame holding the HTML print document, so that the window's own
// screens never reach the paper. Where the frame cannot be used, the window itself is printed.

import type { DocumentModel } from '../model/types';
import { renderPdfBase64 } from '../pdf/renderPdf';
import type { OperationResult } from '../export/messages';
import { printDocumentHtml } from './printHtml';

export const PRINT_DELAY_MS = 180;
export const FRAME_LIFETIME_MS = 3000;
export const PRINT_SENT_MESSAGE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const WINDOW_PRINT_MESSAGE = "Fenêtre d'impression ouverte.";
export const PRINT_FRAME_TEST_ID = 'cadre-impression-a4';

export interface PrintSteps {
  readonly render: (model: DocumentModel) => Promise<string>;
  readonly window: Window;
  readonly wait: (ms: number) => Promise<void>;
}

const defaultSteps = (): PrintSteps => ({
  render: (model) => renderPdfBase64(model),
  window,
  wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
});

function invisibleFrame(host: Window): HTMLIFrameElement {
  const frame = host.document.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  frame.dataset.testid = PRINT_FRAME_TEST_ID;
  Object.assign(frame.style, {
    position: 'fixed',
    right: '0',
    bottom: '0',
    width: '0',
    height: '0',
    border: '0',
  });
  return frame;
}

/**
 * Rejects when the document cannot be rendered; once the document is ready, every failure falls back to
 * printing the window itself.
 */
export async function printDocument(
  model: DocumentModel,
  steps: PrintSteps = defaultSteps(),
): Promise<OperationResult> {
  await steps.render(model);
  const html = printDocumentHtml(model);
  const host = steps.window;
  let frame: HTMLIFrameElement | undefined;
  try {
    frame = invisibleFrame(host);
    host.document.body.appendChild(frame);
    const frameWindow = frame.contentWindow;
    const frameDocument = frame.contentDocument ?? frameWindow?.document;
    if (!frameWindow || !frameDocument) {
      frame.remove();
      host.print();
      return { ok: true, message: WINDOW_PRINT_MESSAGE };
    }
    frameDocument.open();
    frameDocument.write(html);
    frameDocument.close();
    await steps.wait(PRINT_DELAY_MS);
    try {
      frameWindow.focus();
      frameWindow.print();
    } catch {
      host.print();
    }
    const printed = frame;
    host.setTimeout(() => printed.remove(), FRAME_LIFETIME_MS);
    return { ok: true, message: PRINT_SENT_MESSAGE };
  } catch {
    frame?.remove();
    host.print();
    return { ok: true, message: WINDOW_PRINT_MESSAGE };
  }
}
