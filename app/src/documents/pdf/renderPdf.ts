// Document model → PDF file as base64.

import type { DocumentModel } from '../model/types';
import { pdfDefinition } from './definition';
import { pdfEngine } from './engine';
import { canvasToPng, withPdfImages } from './images';
import type { ImageConverter } from './images';

export async function renderPdfBase64(
  model: DocumentModel,
  convertImage: ImageConverter = canvasToPng,
): Promise<string> {
  const [engine, printable] = await Promise.all([pdfEngine(), withPdfImages(model, convertImage)]);
  return engine.renderBase64(pdfDefinition(printable));
}
