// What the documents benchmark page offers its driver on `window.documentsBench`. Every measure returns
// elapsed milliseconds and fails when the renderer did not produce a PDF.

export interface RenderMeasure {
  ms: number;
  /** Size of the produced file. */
  bytes: number;
}

export interface DocumentsBench {
  /** A record sheet, timed from the call: includes fetching the PDF engine and its fonts when not loaded. */
  recordSheet(): Promise<RenderMeasure>;
  /** A landscape list statement of `rows` import files. */
  listStatement(rows: number): Promise<RenderMeasure>;
}

declare global {
  interface Window {
    documentsBench?: DocumentsBench;
  }
}
