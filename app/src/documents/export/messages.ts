// What the workspace's message line says after a document operation.

import type { ResultatFichier } from '../../platform/fileHandOff';
import { orientationLabel } from '../model/geometry';
import type { Orientation } from '../orientation';

export interface OperationResult {
  readonly ok: boolean;
  readonly message?: string;
}

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function withOrientation(
  result: OperationResult,
  orientation: Orientation,
  done: (label: string) => string,
  failed: string,
): string {
  const label = orientationLabel(orientation);
  if (result.message) return `${result.message} (${label})`;
  return result.ok ? done(label) : failed;
}

export function exportMessage(result: ResultatFichier, orientation: Orientation): string {
  return withOrientation(
    result,
    orientation,
    (label) => `Export PDF terminé (${label}).`,
    "Échec de l'export PDF.",
  );
}

export function exportErrorMessage(error: unknown): string {
  return `Erreur export PDF : ${errorText(error)}`;
}

export function blankSheetMessage(result: ResultatFichier, orientation: Orientation): string {
  return withOrientation(
    result,
    orientation,
    (label) => `Fiche vierge PDF générée (${label}).`,
    'Échec fiche vierge.',
  );
}

export function printMessage(result: OperationResult, orientation: Orientation): string {
  return withOrientation(
    result,
    orientation,
    (label) => `Impression prête (${label}).`,
    'Impression impossible.',
  );
}

export function printErrorMessage(error: unknown): string {
  return `Erreur impression : ${errorText(error)}`;
}

/** Runs an operation and turns its result, or its error, into the message to show. */
export async function messageOf<T>(
  operation: () => Promise<T>,
  success: (result: T) => string,
  failure: (error: unknown) => string,
): Promise<string> {
  try {
    return success(await operation());
  } catch (error) {
    return failure(error);
  }
}
