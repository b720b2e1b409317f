// Times the home dashboard's figures in Debian's Chromium: the per-module counts and the two warnings
// (port free time, clients to chase) over 10,000 import files and 10,000 invoices, then over ten years
// of an office's work, 100,000 of each: the first refresh of the window, and the refresh the home
// screen makes after each save. Writes the figures to this benchmark's section of the given Markdown
// file.
//
// node dashboard.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 5]

import type { Page } from 'playwright-core';
import { formatMs, giveUpAfter, sectionMarkers, spreadCells, spreadOf, type Conditions } from './report.js';
import { diskProfileRunsText, inDiskProfile, runPageBenchmark } from './pageBenchmark.js';

const MARKERS = sectionMarkers('dashboard');
const RECORDS = 10_000;
const HISTORY_RECORDS = 100_000;
const COMPUTES = 9;
const SAVES = 9;
const TARGET_MS = 50;
const GIVE_UP_MS = 30 * 60_000;

interface RunFigures {
  /** Median of the run's computations from tables in memory. */
  computeMs: number;
  /** The first refresh of the window, then the median of the refreshes after a save. */
  refreshMs: number;
  savedMs: number;
  /** From the first refresh's start until the check it starts behind it has settled. */
  checkedMs: number;
  /** The same over `HISTORY_RECORDS` files and invoices of past years. */
  historyRefreshMs: number;
  historySavedMs: number;
  historyCheckedMs: number;
  franchises: number;
  /** The seeding's bulk write of the import files, at both sizes: what the counters cost writers. */
  bulkMs: number;
  historyBulkMs: number;
}

/** The median time of the refreshes that follow `SAVES` saves of one import file each. */
async function afterSaves(page: Page): Promise<number> {
  const times: number[] = [];
  for (let n = 0; n < SAVES; n += 1) {
    times.push((await page.evaluate(() => window.dashboardBench!.refreshAfterSave())).ms);
  }
  return spreadOf(times).median;
}

function oneRun(url: string): Promise<{ figures: RunFigures; chromiumVersion: string }> {
  return inDiskProfile(async (page) => {
    await page.goto(`${url}dashboard.html`);
    await page.waitForFunction(() => window.dashboardBench !== undefined);
    const bulkMs = await page.evaluate((count) => window.dashboardBench!.seed(count), RECORDS);
    const refresh = await page.evaluate(() => window.dashboardBench!.refresh());
    const savedMs = await afterSaves(page);
    const computes: number[] = [];
    let franchises = 0;
    for (let n = 0; n < COMPUTES; n += 1) {
      const measure = await page.evaluate(() => window.dashboardBench!.compute());
      computes.push(measure.ms);
      franchises = measure.franchises;
    }
    const historyBulkMs = await page.evaluate(
      (count) => window.dashboardBench!.seed(count, true),
      HISTORY_RECORDS,
    );
    const history = await page.evaluate(() => window.dashboardBench!.refresh());
    const historySavedMs = await afterSaves(page);
    return {
      computeMs: spreadOf(computes).median,
      refreshMs: refresh.ms,
      savedMs,
      checkedMs: refresh.checkedMs,
      historyRefreshMs: history.ms,
      historySavedMs,
      historyCheckedMs: history.checkedMs,
      franchises,
      bulkMs,
      historyBulkMs,
    };
  });
}

function row(label: string, values: readonly number[]): string {
  const met = spreadOf(values).median <= TARGET_MS ? 'met' : 'missed';
  return `| ${label} | ${spreadCells(values)} | ≤ ${TARGET_MS}: ${met} |`;
}

function untargetedRow(label: string, values: readonly number[]): string {
  return `| ${label} | ${spreadCells(values)} | — |`;
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const listed = spreadOf(runs.map((run) => run.franchises)).median;
  const records = RECORDS.toLocaleString('en-US');
  const history = HISTORY_RECORDS.toLocaleString('en-US');
  return [
    MARKERS.start,
    '## Dashboard counts and warnings in Chromium',
    '',
    diskProfileRunsText(runs.length, conditions),
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
    row(
      `Counts and both warnings from the tables read (median of ${COMPUTES} per run)`,
      runs.map((run) => run.computeMs),
    ),
    row(
      'First refresh of the window',
      runs.map((run) => run.refreshMs),
    ),
    row(
      `Refresh after a save (median of ${SAVES} per run)`,
      runs.map((run) => run.savedMs),
    ),
    row(
      `First refresh over ${history} files and ${history} invoices of past years`,
      runs.map((run) => run.historyRefreshMs),
    ),
    row(
      `Refresh after a save, over ${history} of each (median of ${SAVES} per run)`,
      runs.map((run) => run.historySavedMs),
    ),
    untargetedRow(
      `Check behind the first refresh, settled (from the refresh's start), ${records} of each`,
      runs.map((run) => run.checkedMs),
    ),
    untargetedRow(
      `Check behind the first refresh, settled (from the refresh's start), ${history} of each`,
      runs.map((run) => run.historyCheckedMs),
    ),
    untargetedRow(
      `Bulk write of ${records} import files, one transaction (seeding)`,
      runs.map((run) => run.bulkMs),
    ),
    untargetedRow(
      `Bulk write of ${history} import files, one transaction (seeding)`,
      runs.map((run) => run.historyBulkMs),
    ),
    '',
    `The store holds ${records} import files (free time ending from 40 days ago to 40 days ahead, a ` +
      `quarter cleared; ${listed.toLocaleString('en-US')} listed) and ${records} invoices of 400 ` +
      'clients, two in three with a balance due. The first line is the warnings worked out from whole ' +
      'tables already in memory. A refresh is what the dashboard waits for: the counters kept per ' +
      'table in the write transactions (one small entry each), the side entries of the only files the ' +
      'warnings may list, which carry the fields the cards show, and the balances due summed per ' +
      'client in the same transactions (one entry per client), so no record is read. The first ' +
      'refresh of the window answers from them at once: once its own reads are answered it starts, ' +
      "behind it, the once-per-window check that the counters add up to each table's own record " +
      "count and that the clients' balances count every unpaid invoice (a table written past the " +
      'store is rebuilt and its figures read again), a pass over every key of each table, counted a ' +
      'slice of keys at a time since the store answers one request at a time and a reading queued ' +
      'behind a whole pass would wait for all of it. The check lines time that check until it has settled, from the first ' +
      "refresh's start. The refresh after a save is the one the home screen makes after each save " +
      '(one import file saved ' +
      'as the form saves it, its free time ending tomorrow). The fourth and fifth lines are after ten ' +
      `years of work: ${history} files, all cleared but the last forty (free time ending around ` +
      `today), and ${history} invoices, all paid but the last 400. The bulk writes are the seeding's ` +
      'import files written as a restore or a package import writes them (records, side entries and ' +
      'counters in one transaction): what keeping the counts costs writers. Reproduce with ' +
      '`make bench` or ' +
      '`scripts/bench.d/dashboard.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

giveUpAfter('dashboard', GIVE_UP_MS);

await runPageBenchmark({
  name: 'dashboard',
  defaultRuns: 5,
  markers: MARKERS,
  oneRun,
  runLine: (figures) =>
    `compute ${formatMs(figures.computeMs)} ms, first refresh ${formatMs(figures.refreshMs)} ms ` +
    `(checked ${formatMs(figures.checkedMs)} ms), after a save ${formatMs(figures.savedMs)} ms; ` +
    `over ${HISTORY_RECORDS.toLocaleString('en-US')}: first refresh ${formatMs(figures.historyRefreshMs)} ms ` +
    `(checked ${formatMs(figures.historyCheckedMs)} ms), after a save ${formatMs(figures.historySavedMs)} ms`,
  section,
});
