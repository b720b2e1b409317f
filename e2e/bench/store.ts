// Times the record store in Debian's Chromium: saving import files one by one, reading a whole module
// table and verifying the journal. Each run gets a new browser with an on-disk profile, as the
// application's database lives on disk. Writes the figures to this benchmark's section of the given
// Markdown file.
//
// node store.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 5]

import type { Page } from 'playwright-core';
import { formatMs, giveUpAfter, sectionMarkers, spreadCells, type Conditions } from './report.js';
import { diskProfileRunsText, inDiskProfile, runPageBenchmark } from './pageBenchmark.js';

const SAVES = 1_000;
// The most the store keeps: an office that deletes records or receives deletions from its team
// ends up there.
const FULL_TOMBSTONE_LIST = 2_000;
const TABLE_ROWS = 10_000;
const JOURNAL_ENTRIES = 10_000;
const GIVE_UP_MS = 20 * 60_000;
const MARKERS = sectionMarkers('store');

interface RunFigures {
  saveMs: number;
  perSaveMs: number;
  perSaveWithTombstonesMs: number;
  readMs: number;
  verifyMs: number;
  verifyReadMs: number;
  verifyDigestMs: number;
}

async function reload(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await page.waitForFunction(() => window.storeBench !== undefined);
}

interface Run {
  figures: RunFigures;
  chromiumVersion: string;
}

function oneRun(url: string): Promise<Run> {
  return inDiskProfile(async (page) => {
    await reload(page, url);

    await page.evaluate(() => window.storeBench!.reset());
    const save = await page.evaluate((count) => window.storeBench!.saveRecords(count, 0), SAVES);

    await page.evaluate(() => window.storeBench!.reset());
    const saveWithTombstones = await page.evaluate(
      ([count, tombstones]) => window.storeBench!.saveRecords(count, tombstones),
      [SAVES, FULL_TOMBSTONE_LIST] as const,
    );

    await page.evaluate(() => window.storeBench!.reset());
    await page.evaluate((count) => window.storeBench!.seedTable(count), TABLE_ROWS);
    await reload(page, url);
    const read = await page.evaluate(() => window.storeBench!.readTable());
    if (read.rows !== TABLE_ROWS) throw new Error(`read ${read.rows} rows, expected ${TABLE_ROWS}`);

    await page.evaluate(() => window.storeBench!.reset());
    await page.evaluate((count) => window.storeBench!.seedJournal(count), JOURNAL_ENTRIES);
    await reload(page, url);
    const verify = await page.evaluate(() => window.storeBench!.verifyJournal());
    if (verify.total !== JOURNAL_ENTRIES) throw new Error(`verified ${verify.total} entries`);

    return {
      saveMs: save.ms,
      perSaveMs: save.ms / SAVES,
      perSaveWithTombstonesMs: saveWithTombstones.ms / SAVES,
      readMs: read.ms,
      verifyMs: verify.ms,
      verifyReadMs: verify.readMs,
      verifyDigestMs: verify.digestMs,
    };
  });
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const row = (label: string, pick: (run: RunFigures) => number) =>
    `| ${label} | ${spreadCells(runs.map(pick))} |`;
  return [
    MARKERS.start,
    '## Record store and journal in Chromium',
    '',
    diskProfileRunsText(runs.length, conditions),
    '',
    '| Measure | Median (ms) | Spread (ms) |',
    '| --- | ---: | ---: |',
    row(`Save ${SAVES.toLocaleString('en-US')} import files one by one (\`saveRecord\`)`, (r) => r.saveMs),
    row('— per save', (r) => r.perSaveMs),
    row(
      `— per save, with ${FULL_TOMBSTONE_LIST.toLocaleString('en-US')} tombstones of other records stored`,
      (r) => r.perSaveWithTombstonesMs,
    ),
    row(`Read a ${TABLE_ROWS.toLocaleString('en-US')}-record module table (\`readTable\`)`, (r) => r.readMs),
    row(
      `Verify a ${JOURNAL_ENTRIES.toLocaleString('en-US')}-entry journal (\`verifyChain\`)`,
      (r) => r.verifyMs,
    ),
    row('— second pass: read and order the entries', (r) => r.verifyReadMs),
    row('— second pass: recompute the digests', (r) => r.verifyDigestMs),
    '',
    'Saves use `dossiers_transit` values made from the catalogue samples, the system clock and one ' +
      'journal entry each; afterwards the page checks that every record is stored and the chain ' +
      'verifies. The table and the journal (entries appended by the real append, 47 s apart) are ' +
      'written first, then the page is reloaded and the read or the verification timed. Reproduce ' +
      'with `make bench` or `scripts/bench.d/store.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

giveUpAfter('store', GIVE_UP_MS);

await runPageBenchmark({
  name: 'store',
  defaultRuns: 5,
  markers: MARKERS,
  oneRun,
  runLine: (figures) =>
    `save ${formatMs(figures.saveMs)} ms, read ${formatMs(figures.readMs)} ms, verify ${formatMs(figures.verifyMs)} ms`,
  section,
});
