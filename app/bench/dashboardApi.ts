// What the dashboard benchmark page offers its driver on `window.dashboardBench`. Every measure
// returns elapsed milliseconds and fails when the figures are not the ones the seeded tables give.

export interface DashboardMeasure {
  ms: number;
  /** Files listed by the free-time warning and clients by the balance warning. */
  franchises: number;
  clients: number;
}

export interface DashboardBench {
  /**
   * Empties the store and writes `count` import files and `count` invoices, as stored records. With
   * `history`, they are years of an office's work: every file has left the port but the last forty,
   * whose free time ends around today, and every invoice is paid but the last 400. Returns the
   * milliseconds of the import files' write: one bulk write in one transaction, as a restore or a
   * package import makes.
   */
  seed(count: number, history?: boolean): Promise<number>;
  /** Counts and warnings worked out from tables already in memory, as read by the store. */
  compute(): Promise<DashboardMeasure>;
  /**
   * The whole refresh as the dashboard makes it from the store, then the check of the side data that it
   * starts behind it: `checkedMs` runs from the refresh's start until every table's check has settled.
   * Fails when the check rebuilds a table: the seeded side data is exact.
   */
  refresh(): Promise<DashboardMeasure & { checkedMs: number }>;
  /** One import file saved as the form saves it, then the refresh the home screen makes after it (timed). */
  refreshAfterSave(): Promise<DashboardMeasure>;
}

declare global {
  interface Window {
    dashboardBench?: DashboardBench;
  }
}
