// What the benchmark page offers its driver on `window.syncBench`: synchronisation packages exported
// and imported through the same functions as the team screen's buttons.

export interface SyncMeasure {
  ms: number;
  /** Records added, replaced or in the package, as the step reports them. */
  records: number;
  packageBytes: number;
}

export interface SyncBench {
  /** Closes and deletes the database. */
  reset(): Promise<void>;
  /** Writes `count` records spread evenly over the five module tables, and a full tombstone list. */
  seed(count: number): Promise<void>;
  /** Builds the package and its hand-off (UTF-8 bytes and their base64); keeps them as a Blob for the imports. */
  exportPackage(): Promise<SyncMeasure>;
  /** Reads the kept Blob as text, as the file chooser does, and imports it; checks the counts. */
  importPackage(expected: { added: number; replaced: number }): Promise<SyncMeasure>;
  /**
   * After an import: milliseconds to write the same records straight to IndexedDB into a new empty
   * database, one transaction per table as the import makes, the records already in memory (the floor under the import's writes).
   */
  bareWrites(): Promise<number>;
}

declare global {
  interface Window {
    syncBench?: SyncBench;
  }
}
