// Imports the lines of a CSV file as new records, one record write per line, in order. A line the
// record write refuses is skipped and not counted; a failure of the write itself stops the import, and
// the lines written before it stay.

import type { Clock, ModuleDefinition } from '../../catalogue';
import type { EcritureEnregistrement } from '../types';
import { importedValues, matchHeadings } from './csvRecords';
import { detectSeparator, splitCsvCells, splitCsvLines } from './csvParse';
import { MESSAGE_IMPORT_ILLISIBLE, MESSAGE_IMPORT_VIDE, importMessage } from './messages';

/** Lines written between two progress reports. */
export const IMPORT_PROGRESS_STEP = 100;

export interface ImportCsvOptions {
  readonly module: ModuleDefinition;
  readonly text: string;
  readonly ecrire: EcritureEnregistrement;
  readonly clock: Clock;
  /** Lines handled so far out of the file's data lines: at the start, every few lines and at the end. */
  readonly onProgress?: (faites: number, total: number) => void;
}

export interface ResultatImport {
  /** False when nothing could be read, or when the import stopped on a failure. */
  readonly ok: boolean;
  /** Records written. */
  readonly importees: number;
  readonly message: string;
}

export async function importCsvText(options: ImportCsvOptions): Promise<ResultatImport> {
  const { module, text, ecrire, clock, onProgress } = options;
  let importees = 0;
  try {
    const lines = splitCsvLines(text);
    if (lines.length < 2) return { ok: false, importees, message: MESSAGE_IMPORT_VIDE };
    const separator = detectSeparator(lines[0]!);
    const columns = matchHeadings(module, splitCsvCells(lines[0]!, separator));
    const total = lines.length - 1;
    onProgress?.(0, total);
    for (let index = 1; index < lines.length; index++) {
      const values = importedValues(module, columns, splitCsvCells(lines[index]!, separator), clock);
      const result = await ecrire(module.table, values);
      if (result.ok) importees++;
      if (index % IMPORT_PROGRESS_STEP === 0 || index === total) onProgress?.(index, total);
    }
    return { ok: true, importees, message: importMessage(importees) };
  } catch {
    return { ok: false, importees, message: MESSAGE_IMPORT_ILLISIBLE };
  }
}
