// What the benchmark page offers its driver on `window.backupBench`. Times exclude the key derivation
// (600,000 PBKDF2 iterations, timed apart): they are what grows with the data.

export interface BackupMeasure {
  /** From the start to the end of the step, the derivation taken out. */
  ms: number;
  derivationMs: number;
  /** Highest `performance.memory.usedJSHeapSize` sampled during the step, in bytes. */
  peakHeapBytes: number;
  fileBytes: number;
  records: number;
}

export interface BackupBench {
  /** Closes and deletes the database. */
  reset(): Promise<void>;
  /** Writes `count` records spread evenly over the five module tables. */
  seed(count: number): Promise<void>;
  /** Builds, seals and writes the backup file; keeps it in the page for `restore`. */
  backup(): Promise<BackupMeasure>;
  /** Reads the kept file as text, opens it and restores it; checks every record came back. */
  restore(): Promise<BackupMeasure>;
  /**
   * After `restore`: milliseconds of the same clears and writes made straight to IndexedDB in one
   * transaction, the records already in memory (the floor under the restore's writes).
   */
  bareWrites(): Promise<number>;
}

declare global {
  interface Window {
    backupBench?: BackupBench;
  }
}
