// Times synchronisation packages of 10,000 records in Debian's Chromium against the 3 s target: the
// export on one device, the import on a device that lacks every record, and the same package imported
// again (every record compared, nothing written). Each run gets a new browser with an on-disk profile.
// Writes the figures to this benchmark's section of the given Markdown file.
//
// node sync.js --page <built bench page folder> --output <docs/benchmarks.md> [--runs 3]

import type { SyncMeasure } from '../../app/bench/syncApi.js';
import { formatMs, giveUpAfter, sectionMarkers, spreadCells, spreadOf, type Conditions } from './report.js';
import { diskProfileRunsText, inDiskProfile, runPageBenchmark } from './pageBenchmark.js';

const RECORDS = 10_000;
const TARGET_MS = 3_000;
const GIVE_UP_MS = 20 * 60_000;
const MARKERS = sectionMarkers('sync');

interface RunFigures {
  exported: SyncMeasure;
  imported: SyncMeasure;
  reimported: SyncMeasure;
  /** The import's records written straight to IndexedDB into empty tables: the floor under its writes. */
  bareWritesMs: number;
}

function oneRun(url: string): Promise<{ figures: RunFigures; chromiumVersion: string }> {
  return inDiskProfile(async (page) => {
    await page.goto(url);
    await page.waitForFunction(() => window.syncBench !== undefined);
    await page.evaluate(() => window.syncBench!.reset());
    await page.evaluate((n) => window.syncBench!.seed(n), RECORDS);
    const exported = await page.evaluate(() => window.syncBench!.exportPackage());
    if (exported.records !== RECORDS) throw new Error(`${exported.records} records exported`);
    // The importing device: an empty database in the same page, the package kept in memory.
    await page.evaluate(() => window.syncBench!.reset());
    const imported = await page.evaluate(
      (n) => window.syncBench!.importPackage({ added: n, replaced: 0 }),
      RECORDS,
    );
    const reimported = await page.evaluate(() => window.syncBench!.importPackage({ added: 0, replaced: 0 }));
    const bareWritesMs = await page.evaluate(() => window.syncBench!.bareWrites());
    return { exported, imported, reimported, bareWritesMs };
  });
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const met = (values: number[]) =>
    `≤ ${TARGET_MS.toLocaleString('en-US')}: ${spreadOf(values).median <= TARGET_MS ? 'met' : 'not met'}`;
  const row = (label: string, pick: (run: RunFigures) => SyncMeasure) => {
    const values = runs.map((run) => pick(run).ms);
    return `| ${label} | ${spreadCells(values)} | ${met(values)} |`;
  };
  const megabytes = (runs[0]!.exported.packageBytes / 2 ** 20).toFixed(1);
  return [
    MARKERS.start,
    '## Synchronisation packages in Chromium',
    '',
    diskProfileRunsText(runs.length, conditions),
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
    row(`Export ${RECORDS.toLocaleString('en-US')} records and 2,000 tombstones`, (run) => run.exported),
    row('Import it on a device that lacks every record (all added)', (run) => run.imported),
    row('Import it again (every record compared, nothing written)', (run) => run.reimported),
    `| — the first import's writes alone, straight to IndexedDB (floor) | ` +
      `${spreadCells(runs.map((run) => run.bareWritesMs))} | — |`,
    '',
    `The package is ${megabytes} MB of two-space JSON. Records are the catalogue samples of the five ` +
      'modules made distinct, spread evenly over the five tables, with versions 1 to 4, and the ' +
      'tombstone list is full (2,000 deletions of other records). Export: every table and the ' +
      'tombstone list read in one transaction, the package built and written as text, its UTF-8 bytes ' +
      'and their base64 for the host command made. Import: the bytes read back as text as the file ' +
      'chooser does, parsed, the tombstones applied and merged, then each table read, compared and written in ' +
      'one transaction; the page checks the counts. The floor row writes the same records and their side ' +
      'entries into a new empty database, one transaction per table as the import makes, with one wait ' +
      'at the end of each, the records ' +
      'already in memory: what the first import costs above it is ours. Reproduce with `make bench` or ' +
      '`scripts/bench.d/sync.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

giveUpAfter('sync', GIVE_UP_MS);

await runPageBenchmark({
  name: 'sync',
  defaultRuns: 3,
  markers: MARKERS,
  oneRun,
  runLine: (figures) =>
    `export ${formatMs(figures.exported.ms)} ms, import ${formatMs(figures.imported.ms)} ms, ` +
    `again ${formatMs(figures.reimported.ms)} ms, bare writes ${formatMs(figures.bareWritesMs)} ms`,
  section,
});
