// The workspace's document operations from end to end: build the document, hand it off or print it,
// and give back the one line the message area shows. Nothing here throws: failures are messages.

import type { DocumentContext } from '../model/context';
import { buildDocument } from '../model/buildDocument';
import type { DocumentRequest } from '../model/buildDocument';
import type { Orientation } from '../orientation';
import { printDocument } from '../print/printProcedure';
import { defaultExportSteps, exportBlankSheet, exportPdf } from './exportPdf';
import type { ExportSteps } from './exportPdf';
import { exportFileName } from './fileNames';
import {
  blankSheetMessage,
  exportErrorMessage,
  exportMessage,
  messageOf,
  printErrorMessage,
  printMessage,
} from './messages';

/** Exports under the module, the orientation and the moment. */
export function exportDocument(
  context: DocumentContext,
  request: DocumentRequest,
  options: { readonly ouvrirApres: boolean; readonly nowMs: number; readonly steps?: ExportSteps },
): Promise<string> {
  const nomFichier = exportFileName(context.module, request.orientation, options.nowMs);
  return messageOf(
    () =>
      exportPdf(
        buildDocument(context, request),
        nomFichier,
        options.ouvrirApres,
        options.steps ?? defaultExportSteps,
      ),
    (result) => exportMessage(result, request.orientation),
    exportErrorMessage,
  );
}

export function printRequestedDocument(context: DocumentContext, request: DocumentRequest): Promise<string> {
  return messageOf(
    () => printDocument(buildDocument(context, request)),
    (result) => printMessage(result, request.orientation),
    printErrorMessage,
  );
}

export function exportBlankSheetMessage(
  context: DocumentContext,
  orientation: Orientation,
  steps: ExportSteps = defaultExportSteps,
): Promise<string> {
  return messageOf(
    () => exportBlankSheet(context, orientation, steps),
    (result) => blankSheetMessage(result, orientation),
    () => 'Échec fiche vierge.',
  );
}
