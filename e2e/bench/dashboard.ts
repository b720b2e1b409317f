// Times the home dashboard's figures in Debian's Chromium: the per-module counts and the two warnings
// (port free time, clients to chase) over 10,000 import files and 10,000 invoices, then the whole
// refresh over ten years of an office's work, 100,000 of each. Writes the figures to this benchmark's
// section of the given Markdown file.
//
// node dashboard.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 5]

import { formatMs, giveUpAfter, sectionMarkers, spreadCells, spreadOf, type Conditions } from './report.js';
import { diskProfileRunsText, inDiskProfile, runPageBenchmark } from './pageBenchmark.js';

const MARKERS = sectionMarkers('dashboard');
const RECORDS = 10_000;
const HISTORY_RECORDS = 100_000;
const COMPUTES = 9;
const COMPUTE_TARGET_MS = 50;
const GIVE_UP_MS = 30 * 60_000;

interface RunFigures {
  /** Median of the run's computations from tables in memory. */
  computeMs: number;
  refreshMs: number;
  /** The whole refresh over `HISTORY_RECORDS` files and invoices of past years. */
  historyRefreshMs: number;
  franchises: number;
}

function oneRun(url: string): Promise<{ figures: RunFigures; chromiumVersion: string }> {
  return inDiskProfile(async (page) => {
    await page.goto(`${url}dashboard.html`);
    await page.waitForFunction(() => window.dashboardBench !== undefined);
    await page.evaluate((count) => window.dashboardBench!.seed(count), RECORDS);
    const refresh = await page.evaluate(() => window.dashboardBench!.refresh());
    const computes: number[] = [];
    let franchises = 0;
    for (let n = 0; n < COMPUTES; n += 1) {
      const measure = await page.evaluate(() => window.dashboardBench!.compute());
      computes.push(measure.ms);
      franchises = measure.franchises;
    }
    await page.evaluate((count) => window.dashboardBench!.seed(count, true), HISTORY_RECORDS);
    const history = await page.evaluate(() => window.dashboardBench!.refresh());
    return {
      computeMs: spreadOf(computes).median,
      refreshMs: refresh.ms,
      historyRefreshMs: history.ms,
      franchises,
    };
  });
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const compute = runs.map((run) => run.computeMs);
  const met = spreadOf(compute).median <= COMPUTE_TARGET_MS ? 'met' : 'missed';
  const listed = spreadOf(runs.map((run) => run.franchises)).median;
  const history = runs.map((run) => run.historyRefreshMs);
  const historyMet = spreadOf(history).median <= COMPUTE_TARGET_MS ? 'met' : 'missed';
  return [
    MARKERS.start,
    '## Dashboard counts and warnings in Chromium',
    '',
    diskProfileRunsText(runs.length, conditions),
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
    `| Counts and both warnings from the tables read (median of ${COMPUTES} per run) | ${spreadCells(compute)} | ≤ ${COMPUTE_TARGET_MS}: ${met} |`,
    `| Whole refresh: counts from the side data, warnings from the records they may list | ${spreadCells(runs.map((run) => run.refreshMs))} | — |`,
    `| Whole refresh over ${HISTORY_RECORDS.toLocaleString('en-US')} files and ${HISTORY_RECORDS.toLocaleString('en-US')} invoices of past years | ${spreadCells(history)} | ≤ ${COMPUTE_TARGET_MS}: ${historyMet} |`,
    '',
    `The store holds ${RECORDS.toLocaleString('en-US')} import files (free time ending from 40 days ` +
      `ago to 40 days ahead, a quarter cleared; ${listed.toLocaleString('en-US')} listed) and ` +
      `${RECORDS.toLocaleString('en-US')} invoices of 400 clients, two in three with a balance due. ` +
      'The first line is the warnings worked out from whole tables already in memory; the second is ' +
      'the refresh the dashboard waits for: counts from the side data, then only the files and ' +
      'invoices the warnings may list read from the store. The third is that refresh after ten years ' +
      `of work: ${HISTORY_RECORDS.toLocaleString('en-US')} files, all cleared but the last forty ` +
      `(free time ending around today), and ${HISTORY_RECORDS.toLocaleString('en-US')} invoices, all ` +
      'paid but the last 400. Reproduce ' +
      'with `make bench` or `scripts/bench.d/dashboard.sh` (`BENCH_RUNS` sets the number of runs).',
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
    `compute ${formatMs(figures.computeMs)} ms, refresh ${formatMs(figures.refreshMs)} ms, ` +
    `refresh over ${HISTORY_RECORDS.toLocaleString('en-US')} ${formatMs(figures.historyRefreshMs)} ms`,
  section,
});
