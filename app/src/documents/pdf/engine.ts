// The PDF engine (pdfmake and its Roboto fonts, about 1.7 MB of script) is fetched on the first document
// and kept for the rest of the run, so that starting the application never pays for it.

import type { PdfDefinition } from './definition';

export interface PdfEngine {
  /** The whole PDF file as base64. */
  renderBase64(definition: PdfDefinition): Promise<string>;
}

type Face = 'normal' | 'bold' | 'italics' | 'bolditalics';

const ROBOTO_FILES: Readonly<Record<Face, string>> = {
  normal: 'Roboto-Regular.ttf',
  bold: 'Roboto-Medium.ttf',
  italics: 'Roboto-Italic.ttf',
  bolditalics: 'Roboto-MediumItalic.ttf',
};

/** The Roboto faces, each replaced by the regular face when its file is not among `files`. */
export function robotoFaces(files: readonly string[]): Record<Face, string> {
  const faces = {} as Record<Face, string>;
  for (const [face, file] of Object.entries(ROBOTO_FILES) as [Face, string][]) {
    faces[face] = files.includes(file) ? file : ROBOTO_FILES.normal;
  }
  return faces;
}

async function loadEngine(): Promise<PdfEngine> {
  const [{ default: pdfMake }, { default: fontFiles }] = await Promise.all([
    import('pdfmake/build/pdfmake.js'),
    import('pdfmake/build/vfs_fonts.js'),
  ]);
  pdfMake.addVirtualFileSystem(fontFiles);
  pdfMake.setFonts({ Roboto: robotoFaces(Object.keys(fontFiles)) });
  return { renderBase64: (definition) => pdfMake.createPdf(definition).getBase64() };
}

let engine: Promise<PdfEngine> | undefined;

/** Loads once; a failed load (a chunk that could not be fetched) is tried again on the next call. */
export function pdfEngine(): Promise<PdfEngine> {
  engine ??= loadEngine().catch((error: unknown) => {
    engine = undefined;
    throw error;
  });
  return engine;
}
