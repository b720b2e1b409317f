// Imports the lines of a CSV file as new records, one record write per line, in order. A line the
// record write refuses is skipped and not counted; a failure of the write itself stops the import, and
// the lines written before it stay.

import type { Clock, ModuleDefinition } from '../../catalogue';
import type { EcritureEnregistrement } from '../types';
import { importedValues, matchHeadings } from './csvRecords';
import { CsvLineReader, detectSeparator, isBlankLine, splitCsvCells, withoutByteOrderMark } from './csvParse';
import { MESSAGE_IMPORT_ILLISIBLE, MESSAGE_IMPORT_VIDE, importMessage } from './messages';

/** Lines written between two progress reports. */
export const IMPORT_PROGRESS_STEP = 100;
/** Longest stretch spent reading lines before the window gets a turn. */
const READING_SLICE_MS = 20;

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** The lines of the file without its byte order mark and blank lines, read in short slices so that a large file never freezes the window. */
export async function readCsvLines(text: string): Promise<string[]> {
  const reader = new CsvLineReader(withoutByteOrderMark(text));
  const lines: string[] = [];
  let sliceStart = performance.now();
  for (let line = reader.next(); line !== undefined; line = reader.next()) {
    if (!isBlankLine(line)) lines.push(line);
    if (performance.now() - sliceStart > READING_SLICE_MS) {
      await nextTurn();
      sliceStart = performance.now();
    }
  }
  return lines;
}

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
    const lines = await readCsvLines(text);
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
