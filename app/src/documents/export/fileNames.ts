// Names of the PDF files the workspace hands off.

import type { ModuleDefinition } from '../../catalogue';
import type { Orientation } from '../orientation';

export function withPdfExtension(nomFichier: string): string {
  return nomFichier.toLowerCase().endsWith('.pdf') ? nomFichier : `${nomFichier}.pdf`;
}

/** Exports carry the moment, so that two exports of the same list never overwrite each other. */
export function exportFileName(module: ModuleDefinition, orientation: Orientation, nowMs: number): string {
  return `${module.id}-${orientation}-${nowMs}.pdf`;
}

/** The preview's shared file, replaced by the next share of the same module and orientation. */
export function shareFileName(module: ModuleDefinition, orientation: Orientation): string {
  return `${module.id}-${orientation}.pdf`;
}
