// Times encrypted backup and restore in Debian's Chromium: 10,000 records against the 1.5 s target,
// then 100,000 records to show both ways complete, with the peak JS heap. The key derivation is timed
// apart. Each run gets a new browser with an on-disk profile. Writes the figures to this benchmark's
// section of the given Markdown file.
//
// node backup.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 3]

import type { Page } from 'playwright-core';
import type { BackupMeasure } from '../../app/bench/backupApi.js';
import { formatMs, giveUpAfter, sectionMarkers, spreadCells, spreadOf, type Conditions } from './report.js';
import { diskProfileRunsText, inDiskProfile, runPageBenchmark } from './pageBenchmark.js';

const SIZES = [10_000, 100_000] as const;
const TARGET_MS = 1_500;
const GIVE_UP_MS = 40 * 60_000;
const MARKERS = sectionMarkers('backup');

interface SizeFigures {
  backup: BackupMeasure;
  restore: BackupMeasure;
  /** The restore's clears and writes made straight to IndexedDB: the floor under its writes. */
  bareWritesMs: number;
}

type RunFigures = Record<(typeof SIZES)[number], SizeFigures>;

async function load(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await page.waitForFunction(() => window.backupBench !== undefined);
}

async function oneSize(page: Page, url: string, count: number): Promise<SizeFigures> {
  await load(page, url);
  await page.evaluate(() => window.backupBench!.reset());
  await page.evaluate((n) => window.backupBench!.seed(n), count);
  const backup = await page.evaluate(() => window.backupBench!.backup());
  const restore = await page.evaluate(() => window.backupBench!.restore());
  const bareWritesMs = await page.evaluate(() => window.backupBench!.bareWrites());
  return { backup, restore, bareWritesMs };
}

function oneRun(url: string): Promise<{ figures: RunFigures; chromiumVersion: string }> {
  return inDiskProfile(
    async (page) => {
      const figures = {} as RunFigures;
      for (const size of SIZES) figures[size] = await oneSize(page, url, size);
      return figures;
    },
    ['--enable-precise-memory-info'],
  );
}

const mb = (bytes: number) => `${Math.round(bytes / 2 ** 20).toLocaleString('en-US')} MB`;

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const row = (label: string, values: number[], target = '') =>
    `| ${label} | ${spreadCells(values)} |${target ? ` ${target} ` : ' '}|`;
  const met = (values: number[]) =>
    `≤ ${TARGET_MS.toLocaleString('en-US')}: ${spreadOf(values).median <= TARGET_MS ? 'met' : 'not met'}`;
  const lines = [
    MARKERS.start,
    '## Encrypted backup and restore in Chromium',
    '',
    diskProfileRunsText(runs.length, conditions),
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
  ];
  for (const size of SIZES) {
    const label = size.toLocaleString('en-US');
    const backup = runs.map((run) => run[size].backup.ms);
    const restore = runs.map((run) => run[size].restore.ms);
    lines.push(
      row(`Back up ${label} records, key derivation excluded`, backup, size === 10_000 ? met(backup) : '—'),
      row(`Restore ${label} records, key derivation excluded`, restore, size === 10_000 ? met(restore) : '—'),
      row(
        `— its clears and writes alone, straight to IndexedDB (floor)`,
        runs.map((run) => run[size].bareWritesMs),
        '—',
      ),
    );
  }
  lines.push(
    row(
      'Key derivation (PBKDF2-SHA-256, 600,000 iterations), each way',
      runs.flatMap((run) =>
        SIZES.flatMap((size) => [run[size].backup.derivationMs, run[size].restore.derivationMs]),
      ),
      '—',
    ),
    '',
    '| Records | Backup file | Peak JS heap, backup | Peak JS heap, restore |',
    '| ---: | ---: | ---: | ---: |',
  );
  for (const size of SIZES) {
    const peak = (pick: (figures: SizeFigures) => BackupMeasure) =>
      mb(Math.max(...runs.map((run) => pick(run[size]).peakHeapBytes)));
    lines.push(
      `| ${size.toLocaleString('en-US')} | ${mb(runs[0]![size].backup.fileBytes)} | ` +
        `${peak((f) => f.backup)} | ${peak((f) => f.restore)} |`,
    );
  }
  lines.push(
    '',
    'Records are the catalogue samples of the five modules made distinct (one in 50 a training record), ' +
      'spread evenly over the five tables and written first. Backup: the payload read in one transaction, ' +
      'its compact JSON sealed with AES-256-GCM, the two-space JSON file written as bytes and handed to ' +
      'the browser as a Blob (the download path). Restore: the Blob read as bytes as the file chooser ' +
      'does, parsed, opened and restored in one transaction; the page then checks every record is ' +
      "stored. The floor row repeats the restore's IndexedDB requests (empty each table and its side " +
      'entries, put every record and its side entry, one transaction, one wait at its end) with the ' +
      'records already in memory, straight after the restore: what the restore costs above it is ours ' +
      '(reading, decrypting and parsing the file, building the side entries). The peak heap is the highest `performance.memory.usedJSHeapSize` (precise memory info) ' +
      'sampled between steps and every 100 ms when the thread is free, over all runs; the file bytes, ' +
      'the ciphertext and the Blob live outside the JS heap. Reproduce with `make bench` or ' +
      '`scripts/bench.d/backup.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  );
  return lines.join('\n');
}

giveUpAfter('backup', GIVE_UP_MS);

await runPageBenchmark({
  name: 'backup',
  defaultRuns: 3,
  markers: MARKERS,
  oneRun,
  runLine: (figures) =>
    SIZES.map(
      (size) =>
        `${size}: backup ${formatMs(figures[size].backup.ms)} ms, restore ${formatMs(figures[size].restore.ms)} ms ` +
        `(bare writes ${formatMs(figures[size].bareWritesMs)} ms)`,
    ).join('; '),
  section,
});
