export { renderPdfBase64 } from './renderPdf';
export { pdfEngine } from './engine';
export type { PdfEngine } from './engine';
export { pdfDefinition } from './definition';
export type { PdfDefinition, PdfNode } from './definition';
