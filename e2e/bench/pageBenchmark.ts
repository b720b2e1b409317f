// The driver shared by the benchmarks that open one static page per run: arguments, runs, the
// machine's load before and after, and the section written into docs/benchmarks.md.
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium, type Page } from 'playwright-core';
import { chromiumLaunchOptions } from '../support/browser.js';
import { serveFolder } from '../support/staticServer.js';
import {
  loadText,
  machineText,
  runCountOf,
  runsText,
  writeSection,
  type Conditions,
  type SectionMarkers,
} from './report.js';

export interface PageBenchmark<Figures> {
  name: string;
  defaultRuns: number;
  markers: SectionMarkers;
  oneRun(url: string): Promise<{ figures: Figures; chromiumVersion: string }>;
  runLine(figures: Figures): string;
  section(runs: readonly Figures[], conditions: Conditions): string;
}

export async function runPageBenchmark<Figures>(benchmark: PageBenchmark<Figures>): Promise<void> {
  const { values } = parseArgs({
    options: {
      page: { type: 'string' },
      output: { type: 'string' },
      runs: { type: 'string', default: String(benchmark.defaultRuns) },
    },
  });
  const usage = `usage: ${benchmark.name}.js --page <folder> --output <file.md> [--runs N]`;
  const runCount = runCountOf(values.runs, usage);
  if (!values.page || !values.output) throw new Error(usage);
  const server = await serveFolder(values.page);
  try {
    const loadBefore = loadavg()[0] ?? 0;
    const runs: Figures[] = [];
    let chromiumVersion = '';
    for (let run = 1; run <= runCount; run += 1) {
      const { figures, chromiumVersion: version } = await benchmark.oneRun(server.url);
      runs.push(figures);
      chromiumVersion = version;
      console.log(`run ${run}/${runCount}: ${benchmark.runLine(figures)}`);
    }
    const text = benchmark.section(runs, { chromiumVersion, loadBefore, loadAfter: loadavg()[0] ?? 0 });
    writeSection(values.output, text, benchmark.markers);
    console.log(text);
  } finally {
    await server.close();
  }
}

/**
 * One run in a new headless browser whose profile lives on disk, as the application's database does,
 * removed afterwards. `extraArgs` go to Chromium after the usual flags.
 */
export async function inDiskProfile<Figures>(
  work: (page: Page) => Promise<Figures>,
  extraArgs: readonly string[] = [],
): Promise<{ figures: Figures; chromiumVersion: string }> {
  const profile = mkdtempSync(join(tmpdir(), 'quaivex-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...chromiumLaunchOptions,
    args: [...chromiumLaunchOptions.args, ...extraArgs],
    headless: true,
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    const figures = await work(page);
    return { figures, chromiumVersion: context.browser()?.version() ?? 'unknown version' };
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

/** How runs made by `inDiskProfile` were made, for the top of their section. */
export function diskProfileRunsText(runCount: number, conditions: Conditions): string {
  return (
    `${machineText(conditions.chromiumVersion)} (headless, database on disk). ` +
    `${runsText(runCount)}, each in a new browser and profile; ` +
    `milliseconds, median and spread (fastest–slowest). ${loadText(conditions)}`
  );
}
