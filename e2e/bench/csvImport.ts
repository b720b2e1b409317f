// Times the import of a 10,000-line CSV file into the import files, in Debian's Chromium against the
// real host in headless mode: from the file chosen to the final message, and the longest task the
// window ran meanwhile (the Long Tasks API reports every task of 50 ms or more). Also checks that the
// progress line was shown while the lines were written. Writes the figures to this benchmark's
// section of the given Markdown file.
//
// QUAIVEX_BIN=build/host/quaivex node csvImport.js --output <docs/benchmarks.md> [--runs 3]

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium, type Page } from 'playwright-core';
import { chromiumLaunchOptions, viewports } from '../support/browser.js';
import { startHost } from '../support/host.js';
import { AssistantPage } from '../support/pages/assistant.js';
import { lockButton } from '../support/pages/connexion.js';
import { runInStore } from '../support/pages/storage.js';
import {
  formatMs,
  giveUpAfter,
  loadText,
  machineText,
  runCountOf,
  runsText,
  sectionMarkers,
  spreadCells,
  spreadOf,
  writeSection,
  type Conditions,
} from './report.js';

const MARKERS = sectionMarkers('csv-import');
const LINES = 10_000;
const LONGEST_TASK_TARGET_MS = 100;
const GIVE_UP_MS = 40 * 60_000;
const DONE_MESSAGE = `${LINES} ligne(s) importée(s) depuis le fichier CSV.`;

interface RunFigures {
  totalMs: number;
  /** 0 when no task reached 50 ms. */
  longestTaskMs: number;
  longTasks: number;
  progressLines: number;
}

/** A file as an office would export it from a spreadsheet: labels as headings, accents, quoted cells. */
function csvFile(lines: number): string {
  const importers = [
    'Société Étoile Import-Export (Électroménager)',
    'Établissements Ngoma & Fils',
    'Quincaillerie du Plateau',
    'Pharmacie Sainte-Thérèse',
  ];
  const pad = (value: number, size: number) => String(value).padStart(size, '0');
  const heading =
    'N° dossier transit;Date arrivée port/vol;Nature envoi;N° BL / LTA / Châssis;Client importateur;' +
    'Régime douanier;Valeur CAF;Fin franchise port;Étape dédouanement;Navire, pièces & surestaries';
  const rows = Array.from({ length: lines }, (_unused, index) =>
    [
      `IMP-2026-${pad(index + 1, 5)}`,
      `${pad((index % 28) + 1, 2)}/${pad((index % 12) + 1, 2)}/2026`,
      'Conteneur 40 pieds (HC)',
      `MSCU-${pad((index * 7919) % 1_000_000, 6)}`,
      importers[index % importers.length],
      'IM4 — Mise à la consommation',
      String(250_000 + ((index * 104_729) % 40_000_000)),
      '15/12/2026',
      'Dossier ouvert',
      `"Navire ${index % 40} ; connaissement original, facture ""pro forma"" reçue."`,
    ].join(';'),
  );
  return `\uFEFF${[heading, ...rows].join('\r\n')}`;
}

/** Starts recording long tasks and the message line's texts, then resolves when the import is done. */
function watchImport(page: Page): Promise<void> {
  return page.evaluate((done) => {
    const target = window as unknown as { mesureImport?: Promise<unknown> };
    target.mesureImport = new Promise((resolve) => {
      const tasks: number[] = [];
      const progress = new Set<string>();
      let start = 0;
      const input = document.querySelector<HTMLInputElement>('[data-testid="input-importer-csv-module1"]');
      if (!input) throw new Error('import chooser missing');
      input.addEventListener('change', () => (start = performance.now()), { capture: true, once: true });
      const tasksObserver = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) tasks.push(entry.duration);
      });
      tasksObserver.observe({ type: 'longtask' });
      const messages = new MutationObserver(() => {
        const text = document.querySelector('[data-testid="message-info-module"] span')?.textContent ?? '';
        if (text.startsWith('Import CSV en cours')) progress.add(text);
        if (text !== done) return;
        const totalMs = performance.now() - start;
        messages.disconnect();
        // Long tasks are reported after they end: let the last ones arrive.
        setTimeout(() => {
          tasksObserver.disconnect();
          resolve({ totalMs, tasks, progressLines: progress.size });
        }, 500);
      });
      messages.observe(document.body, { childList: true, subtree: true, characterData: true });
    });
  }, DONE_MESSAGE);
}

async function oneRun(page: Page, file: string): Promise<RunFigures> {
  await runInStore(page, [{ store: 'dossiers_transit', op: 'clear' }]);
  await page.reload();
  await page.getByTestId('nav-module1').click();
  await page.getByTestId('importer-csv-module1').waitFor();
  await watchImport(page);
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByTestId('importer-csv-module1').click(),
  ]);
  await chooser.setFiles(file);
  const { totalMs, tasks, progressLines } = await page.evaluate(
    () =>
      (
        window as unknown as {
          mesureImport: Promise<{ totalMs: number; tasks: number[]; progressLines: number }>;
        }
      ).mesureImport,
  );
  const count = page.getByTestId('module-module1').locator('.korvel-ligne-compte');
  await page.waitForFunction(
    (expected) =>
      document.querySelector('[data-testid="module-module1"] .korvel-ligne-compte')?.textContent === expected,
    `${LINES} éléments`,
  );
  if ((await count.textContent()) !== `${LINES} éléments`)
    throw new Error('the list does not show every line');
  if (progressLines === 0) throw new Error('no progress line was shown');
  return { totalMs, longestTaskMs: Math.max(0, ...tasks), longTasks: tasks.length, progressLines };
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const longest = runs.map((r) => r.longestTaskMs);
  const verdict = spreadOf(longest).max <= LONGEST_TASK_TARGET_MS ? 'met' : 'missed';
  return [
    MARKERS.start,
    `## CSV import of ${LINES.toLocaleString('en-US')} lines`,
    '',
    `${machineText(conditions.chromiumVersion)} (headless) against \`quaivex --headless\`, window 1280×800. ` +
      `${runsText(runs.length)}; milliseconds, median and spread (fastest–slowest). ${loadText(conditions)}`,
    '',
    '| Measure | Median | Spread | Target |',
    '| --- | ---: | ---: | --- |',
    `| Import, from the file chosen to the final message (ms) | ${spreadCells(runs.map((r) => r.totalMs))} | — |`,
    `| Longest task of the window meanwhile (ms; 0 = none reached 50) | ${spreadCells(longest)} | ` +
      `≤ ${LONGEST_TASK_TARGET_MS} in every run: ${verdict} |`,
    `| Tasks of 50 ms or more | ${spreadCells(runs.map((r) => r.longTasks))} | — |`,
    `| Progress lines shown | ${spreadCells(runs.map((r) => r.progressLines))} | at least one |`,
    '',
    `Each run empties \`dossiers_transit\`, reloads the window, opens \`module1\` and chooses a ` +
      `${LINES.toLocaleString('en-US')}-line file (labels as headings, accents, a quoted observation ` +
      'holding ";" and doubled quotes) through "Importer CSV". Every line is one record write (record, ' +
      'journal entry and its hash in one transaction), as a user import does; the time runs from the ' +
      "chooser's `change` event to the final message, and the run then waits for the list to count every " +
      'record. Long tasks come from the Long Tasks API. Reproduce with `make bench` or ' +
      '`scripts/bench.d/csv-import.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: { output: { type: 'string' }, runs: { type: 'string', default: '3' } },
  });
  const usage = 'usage: csvImport.js --output <file.md> [--runs N]';
  const runCount = runCountOf(values.runs, usage);
  if (!values.output) throw new Error(usage);
  const folder = mkdtempSync(join(tmpdir(), 'quaivex-csv-bench-'));
  const file = join(folder, 'dossiers.csv');
  writeFileSync(file, csvFile(LINES));
  const host = await startHost();
  const browser = await chromium.launch({ ...chromiumLaunchOptions, headless: true });
  try {
    const page = await browser.newPage({ viewport: viewports.desktop, locale: 'fr-FR' });
    await page.goto(host.url);
    await new AssistantPage(page).createOwner('482915', 'gerant');
    await lockButton(page).waitFor();
    const loadBefore = loadavg()[0] ?? 0;
    const runs: RunFigures[] = [];
    for (let run = 1; run <= runCount; run += 1) {
      const figures = await oneRun(page, file);
      runs.push(figures);
      console.log(
        `run ${run}/${runCount}: ${formatMs(figures.totalMs)} ms, longest task ${formatMs(figures.longestTaskMs)} ms, ` +
          `${figures.longTasks} long task(s), ${figures.progressLines} progress line(s)`,
      );
    }
    const text = section(runs, {
      chromiumVersion: browser.version(),
      loadBefore,
      loadAfter: loadavg()[0] ?? 0,
    });
    writeSection(values.output, text, MARKERS);
    console.log(text);
  } finally {
    await browser.close();
    await host.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

giveUpAfter('csv-import', GIVE_UP_MS);

await main();
