export {
  PDF_MEDIA_TYPE,
  defaultExportSteps,
  exportBlankSheet,
  exportPdf,
  renderForPreview,
} from './exportPdf';
export type { ExportSteps, PreviewRender } from './exportPdf';
export { exportFileName, shareFileName, withPdfExtension } from './fileNames';
export {
  blankSheetMessage,
  errorText,
  exportErrorMessage,
  exportMessage,
  messageOf,
  printErrorMessage,
  printMessage,
} from './messages';
export type { OperationResult } from './messages';
export { exportBlankSheetMessage, exportDocument, printRequestedDocument } from './workflows';
