// Times the PDF renderer in Debian's Chromium: the first record sheet after the page starts (fetching
// the PDF engine and its fonts included), then, with the engine loaded, a record sheet and a landscape
// list statement of 1,000 import files. Each run gets a new browser. Writes the figures to this
// benchmark's section of the given Markdown file.
//
// node documents.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 5]

import { chromium } from 'playwright-core';
import { chromiumLaunchOptions } from '../support/browser.js';
import {
  formatMs,
  giveUpAfter,
  loadText,
  machineText,
  runsText,
  sectionMarkers,
  spreadCells,
  spreadOf,
  type Conditions,
} from './report.js';
import { runPageBenchmark } from './pageBenchmark.js';

const MARKERS = sectionMarkers('documents');
const LIST_ROWS = 1_000;
const WARM_SHEETS = 5;
const FIRST_TARGET_MS = 1_500;
const SHEET_TARGET_MS = 300;
const LIST_TARGET_MS = 2_000;
const GIVE_UP_MS = 20 * 60_000;

interface RunFigures {
  firstMs: number;
  /** Median of the run's record sheets once the engine is loaded. */
  sheetMs: number;
  listMs: number;
  listBytes: number;
}

interface Run {
  figures: RunFigures;
  chromiumVersion: string;
}

async function oneRun(url: string): Promise<Run> {
  const browser = await chromium.launch(chromiumLaunchOptions);
  try {
    const page = await browser.newPage();
    await page.goto(`${url}documents.html`);
    await page.waitForFunction(() => window.documentsBench !== undefined);
    const first = await page.evaluate(() => window.documentsBench!.recordSheet());
    const sheets: number[] = [];
    for (let sheet = 0; sheet < WARM_SHEETS; sheet += 1) {
      sheets.push((await page.evaluate(() => window.documentsBench!.recordSheet())).ms);
    }
    const list = await page.evaluate((rows) => window.documentsBench!.listStatement(rows), LIST_ROWS);
    const figures = {
      firstMs: first.ms,
      sheetMs: spreadOf(sheets).median,
      listMs: list.ms,
      listBytes: list.bytes,
    };
    return { figures, chromiumVersion: browser.version() };
  } finally {
    await browser.close();
  }
}

function verdict(values: readonly number[], target: number): string {
  const median = spreadOf(values).median;
  return `≤ ${target.toLocaleString('en-US')}: ${median <= target ? 'met' : 'missed'}`;
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const row = (label: string, pick: (run: RunFigures) => number, target: number) => {
    const values = runs.map(pick);
    return `| ${label} | ${spreadCells(values)} | ${verdict(values, target)} |`;
  };
  const listKb = Math.round(spreadOf(runs.map((run) => run.listBytes)).median / 1024);
  return [
    MARKERS.start,
    '## PDF documents in Chromium',
    '',
    `${machineText(conditions.chromiumVersion)} (headless). ${runsText(runs.length)}, each in a new ` +
      `browser; milliseconds, median and spread (fastest–slowest). ${loadText(conditions)}`,
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
    row(
      'First record sheet after the page starts, PDF engine and fonts fetched',
      (r) => r.firstMs,
      FIRST_TARGET_MS,
    ),
    row(`Record sheet, engine loaded (median of ${WARM_SHEETS} per run)`, (r) => r.sheetMs, SHEET_TARGET_MS),
    row(
      `Landscape list statement of ${LIST_ROWS.toLocaleString('en-US')} import files, engine loaded`,
      (r) => r.listMs,
      LIST_TARGET_MS,
    ),
    '',
    `Each measure runs the application's own builders and \`renderPdfBase64\` up to the base64 text ` +
      `(record sheet of an import file in portrait; the list statement has 9 columns, a total row and ` +
      `the signature block, about ${listKb} KB). The page is served from 127.0.0.1 and fetches the ` +
      'PDF engine and its fonts on the first document, as the application does. Reproduce with ' +
      '`make bench` or `scripts/bench.d/documents.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

giveUpAfter('documents', GIVE_UP_MS);

await runPageBenchmark({
  name: 'documents',
  defaultRuns: 5,
  markers: MARKERS,
  oneRun,
  runLine: (figures) =>
    `first ${formatMs(figures.firstMs)} ms, sheet ${formatMs(figures.sheetMs)} ms, list ${formatMs(figures.listMs)} ms`,
  section,
});
