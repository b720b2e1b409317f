// The PDF engine reads PNG and JPEG only, while the identity screen also accepts WebP. Other pictures are
// redrawn as PNG through a canvas where the browser can; a picture that cannot be read is left out, as a
// missing one would be, rather than failing the whole document.

import type { DocumentIdentity, DocumentModel } from '../model/types';

const READABLE = /^data:image\/(?:png|jpe?g);base64,/i;

export type ImageConverter = (dataUrl: string) => Promise<string | undefined>;

/** Redraws a picture as PNG on a canvas; undefined outside a browser or when it cannot be decoded. */
export const canvasToPng: ImageConverter = async (dataUrl) => {
  if (typeof document === 'undefined' || typeof Image === 'undefined') return undefined;
  try {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    if (!context || canvas.width === 0 || canvas.height === 0) return undefined;
    context.drawImage(image, 0, 0);
    return canvas.toDataURL('image/png');
  } catch {
    return undefined;
  }
};

type ImageField = 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
const IMAGE_FIELDS: readonly ImageField[] = ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'];

/** The model with every picture in a form the PDF engine reads, or without it. */
export async function withPdfImages(model: DocumentModel, convert: ImageConverter): Promise<DocumentModel> {
  const structure: { -readonly [K in keyof DocumentIdentity]: DocumentIdentity[K] } = { ...model.structure };
  for (const field of IMAGE_FIELDS) {
    const dataUrl = structure[field];
    if (dataUrl === undefined || dataUrl === '' || READABLE.test(dataUrl)) continue;
    const converted = await convert(dataUrl);
    if (converted !== undefined && READABLE.test(converted)) structure[field] = converted;
    else delete structure[field];
  }
  return { ...model, structure };
}
