// CSV files of a module: the export of the visible list and the import of records.

export { CSV_MEDIA_TYPE, buildCsvText, csvFileName } from './csvExport';
export { decodeCsvBytes } from './csvParse';
export { importCsvText } from './importCsv';
export type { ImportCsvOptions, ResultatImport } from './importCsv';
export {
  MESSAGE_IMPORT_ILLISIBLE,
  MESSAGE_IMPORT_REFUSE,
  MESSAGE_IMPORT_VIDE,
  exportMessage,
  importMessage,
  importProgressMessage,
} from './messages';
