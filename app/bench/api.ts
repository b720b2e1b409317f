// What the benchmark page offers its driver on `window.storeBench`. Every measure returns elapsed
// milliseconds and fails when the store did not do the work it was timed on.

export interface SaveMeasure {
  ms: number;
  saved: number;
}

export interface ReadMeasure {
  ms: number;
  rows: number;
}

export interface VerifyMeasure {
  /** The whole `verifyChain`, first call after the page was loaded. */
  ms: number;
  total: number;
  /** A second pass split in two: reading and ordering the entries, then recomputing the digests. */
  readMs: number;
  digestMs: number;
}

export interface StoreBench {
  /** Closes and deletes the database, so the next step starts empty. */
  reset(): Promise<void>;
  /** Saves `count` new records one by one, with `tombstones` deletions of other records already listed. */
  saveRecords(count: number, tombstones: number): Promise<SaveMeasure>;
  seedTable(count: number): Promise<void>;
  readTable(): Promise<ReadMeasure>;
  seedJournal(count: number): Promise<void>;
  verifyJournal(): Promise<VerifyMeasure>;
}

declare global {
  interface Window {
    storeBench?: StoreBench;
  }
}
