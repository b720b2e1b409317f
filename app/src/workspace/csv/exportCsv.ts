// "CSV": the visible list handed off as a CSV file, and the message that reports it.

import type { Clock, ModuleDefinition } from '../../catalogue';
import { utf8Base64 } from '../../platform/base64';
import type { FichierARemettre, ResultatFichier } from '../../platform/fileHandOff';
import type { StoredRecord } from '../../store';
import { CSV_MEDIA_TYPE, buildCsvText, csvFileName } from './csvExport';
import { exportMessage } from './messages';

export type RemiseFichier = (fichier: FichierARemettre) => Promise<ResultatFichier>;

/** The message to show, or null when the visible list is empty and nothing was done. */
export async function exportCsv(
  module: ModuleDefinition,
  visibles: readonly StoredRecord[],
  remettre: RemiseFichier,
  clock: Clock,
): Promise<string | null> {
  if (visibles.length === 0) return null;
  const result = await remettre({
    nomFichier: csvFileName(module, clock),
    typeMedia: CSV_MEDIA_TYPE,
    contenuBase64: utf8Base64(buildCsvText(module, visibles)),
    ouvrirApres: false,
  });
  return exportMessage(visibles.length, result);
}
