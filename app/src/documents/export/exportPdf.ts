// Render a document and hand it to the user: saved through the desktop host, else downloaded.

import { application } from '../../catalogue';
import { handOffFile } from '../../platform/fileHandOff';
import type { FichierARemettre, ResultatFichier } from '../../platform/fileHandOff';
import type { DocumentContext } from '../model/context';
import { blankSheetFileName, buildBlankSheet } from '../model/blankSheet';
import type { DocumentModel } from '../model/types';
import type { Orientation } from '../orientation';
import { renderPdfBase64 } from '../pdf/renderPdf';
import { withPdfExtension } from './fileNames';

export const PDF_MEDIA_TYPE = 'application/pdf';

/** The two outside steps of an export, replaceable in tests. */
export interface ExportSteps {
  readonly render: (model: DocumentModel) => Promise<string>;
  readonly handOff: (fichier: FichierARemettre) => Promise<ResultatFichier>;
}

export const defaultExportSteps: ExportSteps = {
  render: (model) => renderPdfBase64(model),
  handOff: (fichier) => handOffFile(fichier, application),
};

/** Rejects only when rendering fails; a refused hand-off comes back as `ok` false with its message. */
export async function exportPdf(
  model: DocumentModel,
  nomFichier: string,
  ouvrirApres: boolean,
  steps: ExportSteps = defaultExportSteps,
): Promise<ResultatFichier> {
  const contenuBase64 = await steps.render(model);
  return steps.handOff({
    nomFichier: withPdfExtension(nomFichier),
    typeMedia: PDF_MEDIA_TYPE,
    contenuBase64,
    ouvrirApres,
  });
}

export function exportBlankSheet(
  context: DocumentContext,
  orientation: Orientation,
  steps: ExportSteps = defaultExportSteps,
): Promise<ResultatFichier> {
  return exportPdf(
    buildBlankSheet(context, orientation),
    blankSheetFileName(context.module, orientation),
    false,
    steps,
  );
}

export interface PreviewRender {
  readonly ok: boolean;
  readonly base64: string;
}

export async function renderForPreview(
  model: DocumentModel,
  render: ExportSteps['render'] = defaultExportSteps.render,
): Promise<PreviewRender> {
  return { ok: true, base64: await render(model) };
}
