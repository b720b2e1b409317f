export { escapeHtml, printDocumentHtml } from './printHtml';
export {
  FRAME_LIFETIME_MS,
  PRINT_DELAY_MS,
  PRINT_FRAME_TEST_ID,
  PRINT_SENT_MESSAGE,
  WINDOW_PRINT_MESSAGE,
  printDocument,
} from './printProcedure';
export type { PrintSteps } from './printProcedure';
