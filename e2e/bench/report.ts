// Turning the runs into figures and into each benchmark's own section of docs/benchmarks.md, and what
// every benchmark driver does around its runs.

import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { cpus, totalmem } from 'node:os';

export interface Spread {
  median: number;
  min: number;
  max: number;
}

export function spreadOf(values: readonly number[]): Spread {
  if (values.length === 0) throw new RangeError('no values');
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
  return { median, min: sorted[0]!, max: sorted[sorted.length - 1]! };
}

/** Milliseconds with the precision that means something at their size. */
export function formatMs(ms: number): string {
  if (ms >= 100) return Math.round(ms).toLocaleString('en-US');
  return ms.toFixed(ms >= 10 ? 1 : 2);
}

/** The median and spread table cells of these values: `12.5 | 11.0–14.2`. */
export function spreadCells(values: readonly number[]): string {
  const { median, min, max } = spreadOf(values);
  return `${formatMs(median)} | ${formatMs(min)}–${formatMs(max)}`;
}

/** The comments that enclose one benchmark's section, e.g. `<!-- bench:store:start -->`. */
export interface SectionMarkers {
  readonly start: string;
  readonly end: string;
}

export function sectionMarkers(benchmark: string): SectionMarkers {
  return { start: `<!-- bench:${benchmark}:start -->`, end: `<!-- bench:${benchmark}:end -->` };
}

/**
 * The document with `section` (markers included) in place of this benchmark's previous section, or
 * added at the end; every other part of the document is kept as it is.
 */
export function withSection(document: string, section: string, markers: SectionMarkers): string {
  const start = document.indexOf(markers.start);
  const end = document.indexOf(markers.end, start);
  if (start >= 0 && end >= 0) {
    return document.slice(0, start) + section + document.slice(end + markers.end.length);
  }
  const before = document.trim() === '' ? '# Benchmarks\n' : document.replace(/\n*$/, '\n');
  return `${before}\n${section}\n`;
}

/** Puts the section into the Markdown file, which is created when missing. */
export function writeSection(path: string, section: string, markers: SectionMarkers): void {
  const previous = existsSync(path) ? readFileSync(path, 'utf8') : '';
  writeFileSync(path, withSection(previous, section, markers));
}

function cpuModel(): string {
  try {
    const line = readFileSync('/proc/cpuinfo', 'utf8')
      .split('\n')
      .find((entry) => entry.startsWith('model name'));
    if (line) return line.slice(line.indexOf(':') + 1).trim();
  } catch {
    // Not Linux: the runtime's own name for the processor follows.
  }
  return cpus()[0]?.model ?? 'unknown processor';
}

export interface Conditions {
  chromiumVersion: string;
  /** One-minute load averages before the first run and after the last: other work skews the figures. */
  loadBefore: number;
  loadAfter: number;
}

/** Today, the processor, its cores, the memory and the browser: `2026-12-13, <cpu>, 2 cores, 8 GiB, Chromium 1.2`. */
export function machineText(chromiumVersion: string): string {
  const date = new Date().toISOString().slice(0, 10);
  const memory = Math.round(totalmem() / 2 ** 30);
  return `${date}, ${cpuModel()}, ${cpus().length} cores, ${memory} GiB, Chromium ${chromiumVersion}`;
}

export function runsText(count: number): string {
  return `${count} run${count === 1 ? '' : 's'}`;
}

export function loadText({ loadBefore, loadAfter }: Conditions): string {
  return `One-minute load average ${loadBefore.toFixed(1)} before the runs, ${loadAfter.toFixed(1)} after.`;
}

/** The `--runs` option as a whole number from 1; anything else is a usage error. */
export function runCountOf(text: string | undefined, usage: string): number {
  const count = Number(text);
  if (!Number.isInteger(count) || count < 1) throw new Error(usage);
  return count;
}

/** Ends the process with a failure when the benchmark has not finished in time. */
export function giveUpAfter(benchmark: string, ms: number): void {
  setTimeout(() => {
    console.error(`${benchmark} bench: gave up after ${ms / 60_000} minutes`);
    process.exit(1);
  }, ms).unref();
}
