// "Importer CSV": the chosen file read as strict UTF-8 and imported line by line, for accounts that may
// write.

import type { Clock, ModuleDefinition } from '../../catalogue';
import type { EcritureEnregistrement } from '../types';
import { decodeCsvBytes } from './csvParse';
import { importCsvText, type ResultatImport } from './importCsv';
import { MESSAGE_IMPORT_ILLISIBLE, MESSAGE_IMPORT_REFUSE } from './messages';

export interface ImportFichierOptions {
  readonly module: ModuleDefinition;
  readonly fichier: Blob;
  readonly peutEcrire: boolean;
  readonly ecrire: EcritureEnregistrement;
  readonly clock: Clock;
  readonly onProgress?: (faites: number, total: number) => void;
}

export async function importCsvFile(options: ImportFichierOptions): Promise<ResultatImport> {
  if (!options.peutEcrire) return { ok: false, importees: 0, message: MESSAGE_IMPORT_REFUSE };
  let text: string;
  try {
    text = decodeCsvBytes(await options.fichier.arrayBuffer());
  } catch {
    return { ok: false, importees: 0, message: MESSAGE_IMPORT_ILLISIBLE };
  }
  return importCsvText({ ...options, text });
}
