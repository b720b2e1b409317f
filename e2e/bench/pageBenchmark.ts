// The driver shared by the benchmarks that open one static page per run: arguments, runs, the
// machine's load before and after, and the section written into docs/benchmarks.md.
import { loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import { serveFolder } from '../support/staticServer.js';
import { runCountOf, writeSection, type Conditions, type SectionMarkers } from './report.js';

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
