// Times the module workspace with 10,000 and 100,000 import files, in Debian's Chromium against the
// real host in headless mode: opening the module until its first rows are painted and until the whole
// list, KPI cards and count line are final, the longest main-thread task meanwhile, the JS heap with the
// module open, and each keystroke in the search box until the updated list is painted. Each run reloads
// the window, so every opening reads the table from the store. Writes the figures to this benchmark's
// section of the given Markdown file, with the machine's load beside every run.
//
// QUAIVEX_BIN=build/host/quaivex node workspace.js --output <docs/benchmarks.md> [--runs 5] [--sizes 10000,100000]

import { loadavg } from 'node:os';
import { parseArgs } from 'node:util';
import { chromium, type Page } from 'playwright-core';
import { chromiumLaunchOptions, viewports } from '../support/browser.js';
import { startHost } from '../support/host.js';
import { AssistantPage } from '../support/pages/assistant.js';
import { lockButton } from '../support/pages/connexion.js';
import {
  formatMs,
  giveUpAfter,
  machineText,
  runCountOf,
  runsText,
  sectionMarkers,
  spreadCells,
  spreadOf,
  writeSection,
} from './report.js';

const MARKERS = sectionMarkers('workspace');
const DATABASE = 'korvel_com_korvel_quaivex';
const SEARCH = 'etoile';
const GIVE_UP_MS = 60 * 60_000;

/** Targets by table size: first rows, final list, keystroke, longest task, heap (MB). */
const TARGETS: Record<
  number,
  { open: number; final?: number; keystroke: number; task?: number; heap?: number }
> = {
  10_000: { open: 200, keystroke: 50 },
  100_000: { open: 1_000, final: 2_000, keystroke: 50, task: 200, heap: 150 },
};

interface RunFigures {
  load: number;
  openMs: number;
  finalMs: number;
  longestTaskMs: number;
  heapMb: number;
  /** One figure per character of the search text, in typing order. */
  keystrokeMs: number[];
}

/**
 * Replaces the import files table with `count` records made inside the page, written straight into
 * IndexedDB in slices (as a tool that bypasses the application would): the application rebuilds the
 * lists' side data of the table on its next count. As in an office, the files of past years have left
 * the port; the last forty are still in progress, their free time ending around today.
 */
async function seedImportFiles(page: Page, count: number): Promise<void> {
  await page.evaluate(
    ([database, total]) =>
      new Promise<void>((resolve, reject) => {
        const importers = [
          'Société Étoile Import-Export (Électroménager)',
          'M. Hervé Tsiba (Toyota RAV4 2017)',
          'Cabinet Médical Espoir (Pièces labo)',
          'Établissements Ngoma & Fils',
          'Quincaillerie du Plateau',
          'Pharmacie Sainte-Thérèse',
          'Boulangerie La Côte',
          'Garage Moderne Auto',
        ];
        const kinds = ['Conteneur 20 pieds (FCL)', 'Conteneur 40 pieds (HC)', "Véhicule d'occasion (Ro-Ro)"];
        const statuses = [
          'Dossier ouvert',
          'Déclaration SYDONIA déposée',
          'Visite douane / Liquide',
          'BAE obtenu & Enlevé',
        ];
        const pad = (value: number, size: number) => String(value).padStart(size, '0');
        const dateText = (date: Date) =>
          `${pad(date.getDate(), 2)}/${pad(date.getMonth() + 1, 2)}/${date.getFullYear()}`;
        const inProgress = (index: number) => index >= total - 40;
        const record = (index: number) => {
          const day = pad((index % 28) + 1, 2);
          const month = pad((index % 12) + 1, 2);
          const freeTimeEnd = new Date();
          freeTimeEnd.setDate(freeTimeEnd.getDate() + (index % 12) - 6);
          const instant = new Date(Date.UTC(2016, 0, 1) + index * 3_000_000).toISOString();
          return {
            numero_dossier: `DOS-${pad(index + 1, 6)}`,
            date_arrivee: `${day}/${month}/${2016 + (index % 10)}`,
            type_envoi: kinds[index % kinds.length],
            reference_bl: `MSCU-${pad((index * 7919) % 1_000_000, 6)}`,
            importateur: importers[index % importers.length],
            regime_douane: 'IM4 — Mise à la consommation',
            valeur_caf: 250_000 + ((index * 104_729) % 40_000_000),
            date_franchise: inProgress(index)
              ? dateText(freeTimeEnd)
              : `${day}/${month}/${2016 + (index % 10)}`,
            statut: inProgress(index)
              ? statuses[index % (statuses.length - 1)]
              : statuses[statuses.length - 1],
            observations: `Dossier ${index + 1} : connaissement original et facture commerciale reçus.`,
            id: `bench-${pad(index, 6)}`,
            op_uuid: `op-bench-${index}`,
            version_enregistrement: 1,
            cree_le: instant,
            modifie_le: instant,
            est_exemple: false,
            est_formation: false,
          };
        };
        const opening = indexedDB.open(database);
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const slice = (from: number) => {
            if (from >= total) {
              db.close();
              resolve();
              return;
            }
            const tx = db.transaction('dossiers_transit', 'readwrite');
            const store = tx.objectStore('dossiers_transit');
            if (from === 0) store.clear();
            for (let index = from; index < Math.min(total, from + 10_000); index += 1)
              store.put(record(index));
            tx.oncomplete = () => slice(from + 10_000);
            tx.onerror = () => reject(tx.error);
          };
          slice(0);
        };
      }),
    [DATABASE, count] as const,
  );
}

interface Opening {
  openMs: number;
  finalMs: number;
  longestTaskMs: number;
}

/**
 * From the click on the module's entry to the frame that paints its first rows, and to the frame that
 * paints the whole list's count line and KPI cards; the longest task of the window in between.
 */
function timeOpening(page: Page, total: number): Promise<Opening> {
  return page.evaluate(
    (expected) =>
      new Promise<Opening>((resolve) => {
        const entry = document.querySelector<HTMLElement>('[data-testid="nav-module1"]');
        if (!entry) throw new Error('module entry missing');
        let longestTaskMs = 0;
        const tasks = new PerformanceObserver((list) => {
          for (const task of list.getEntries()) longestTaskMs = Math.max(longestTaskMs, task.duration);
        });
        tasks.observe({ type: 'longtask' });
        const start = performance.now();
        const afterPaint = (then: (ms: number) => void) =>
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => then(performance.now() - start);
            channel.port2.postMessage(null);
          });
        let openMs: number | undefined;
        const final = () => {
          const count = document.querySelector('[data-testid="module-module1"] .korvel-ligne-compte');
          const kpis = Array.from(document.querySelectorAll('.korvel-kpi-valeur'), (kpi) => kpi.textContent);
          return count?.textContent === expected && kpis.length > 0 && !kpis.includes('…');
        };
        const check = () => {
          const row = document.querySelector('[data-testid="liste-module1"] tbody tr[data-ligne]');
          if (row && openMs === undefined) {
            openMs = -1;
            afterPaint((ms) => {
              openMs = ms;
            });
          }
          if (row && final()) {
            observer.disconnect();
            afterPaint((finalMs) => {
              // Long tasks are reported after they end: one more turn lets the last one in.
              setTimeout(() => {
                tasks.disconnect();
                resolve({ openMs: openMs! < 0 ? finalMs : openMs!, finalMs, longestTaskMs });
              }, 50);
            });
          }
        };
        const observer = new MutationObserver(check);
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
        entry.click();
      }),
    `${total} éléments`,
  );
}

/** From the key press to the frame painted after the list has been recomputed. */
async function timeKeystroke(page: Page, key: string): Promise<number> {
  await page.evaluate(() => {
    const target = window as unknown as { mesureFrappe?: Promise<number> };
    target.mesureFrappe = new Promise<number>((resolve) => {
      document.addEventListener(
        'keydown',
        () => {
          const start = performance.now();
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve(performance.now() - start);
            channel.port2.postMessage(null);
          });
        },
        { capture: true, once: true },
      );
    });
  });
  await page.keyboard.press(key);
  return page.evaluate(() => (window as unknown as { mesureFrappe: Promise<number> }).mesureFrappe);
}

/** The JS heap in MB after a full collection. */
async function heapMb(page: Page): Promise<number> {
  return page.evaluate(() => {
    (window as unknown as { gc?: () => void }).gc?.();
    const memory = (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory;
    return (memory?.usedJSHeapSize ?? 0) / 1_048_576;
  });
}

async function oneRun(page: Page, total: number): Promise<RunFigures> {
  await page.reload();
  await page.getByTestId('nav-module1').waitFor();
  const load = loadavg()[0] ?? 0;
  const opening = await timeOpening(page, total);
  const heap = await heapMb(page);
  const rows = page.getByTestId('liste-module1').locator('tbody tr[data-ligne]');
  const count = page.getByTestId('module-module1').locator('.korvel-ligne-compte');
  const search = page.getByTestId('recherche-module1');
  await search.focus();
  const keystrokeMs: number[] = [];
  for (const key of SEARCH) keystrokeMs.push(await timeKeystroke(page, key));
  const expected = `${total / 8} éléments`;
  if ((await count.textContent()) !== expected) {
    throw new Error(`search left ${await count.textContent()}, expected ${expected}`);
  }
  if ((await rows.count()) === 0) throw new Error('no row shown after the search');
  await search.fill('');
  return { load, ...opening, heapMb: heap, keystrokeMs };
}

function verdict(values: readonly number[], target: number | undefined, unit = ''): string {
  if (target === undefined) return '—';
  return `≤ ${target.toLocaleString('en-US')}${unit}: ${spreadOf(values).median <= target ? 'met' : 'missed'}`;
}

function sizeRows(total: number, runs: readonly RunFigures[]): string[] {
  const target = TARGETS[total] ?? { open: Number.NaN, keystroke: Number.NaN };
  const size = total.toLocaleString('en-US');
  const row = (label: string, values: readonly number[], goal?: number, unit = '') =>
    `| ${size} | ${label} | ${spreadCells(values)} | ${verdict(values, goal, unit)} |`;
  const keystrokes = runs.flatMap((run) => run.keystrokeMs);
  return [
    row(
      'Open until the first rows are painted (ms)',
      runs.map((r) => r.openMs),
      target.open,
    ),
    row(
      'Open until the whole list, KPI cards and count line are final (ms)',
      runs.map((r) => r.finalMs),
      target.final,
    ),
    row(
      'Longest main-thread task during the open (ms)',
      runs.map((r) => r.longestTaskMs),
      target.task,
    ),
    row(
      'JS heap with the module open, after a collection (MB)',
      runs.map((r) => r.heapMb),
      target.heap,
      ' MB',
    ),
    row(
      `Keystroke until the updated list is painted (all ${keystrokes.length}, ms)`,
      keystrokes,
      target.keystroke,
    ),
    row(
      '— first keystroke after opening (ms)',
      runs.map((r) => r.keystrokeMs[0]!),
    ),
    `| ${size} | One-minute load average at the start of each run | ${runs.map((r) => r.load.toFixed(1)).join(', ')} | |`,
  ];
}

function section(
  bySize: ReadonlyMap<number, readonly RunFigures[]>,
  chromiumVersion: string,
  runs: number,
): string {
  return [
    MARKERS.start,
    '## Module workspace with 10,000 and 100,000 records',
    '',
    `${machineText(chromiumVersion)} (headless) against \`quaivex --headless\`, window 1280×800. ` +
      `${runsText(runs)} per size; median and spread (fastest–slowest). The machine is shared: the ` +
      'one-minute load average at the start of each run stands beside the figures.',
    '',
    '| Records | Measure | Median | Spread | Target (median) |',
    '| ---: | --- | ---: | ---: | --- |',
    ...[...bySize.entries()].flatMap(([total, figures]) => sizeRows(total, figures)),
    '',
    "Each run reloads the window, clicks the module's sidebar entry and waits, inside the page, for the " +
      'first table row and the frame painted after it, then for the count line of the whole table and ' +
      'KPI cards that no longer wait, and the frame after them; long tasks come from the Long Tasks API ' +
      'between the click and that frame. The heap is `performance.memory.usedJSHeapSize` (precise memory ' +
      'info) after `gc()`. Then "' +
      SEARCH +
      '" is typed key by key; each keystroke is timed from its `keydown` to the frame painted after the ' +
      'list and KPI cards were recomputed, and the run checks that the search leaves one record in ' +
      'eight. The records are written straight into the `dossiers_transit` table (ten years of files, ' +
      'varied importers, statuses and dates); one untimed opening first lets the application rebuild ' +
      'the side data of a table written behind its back. Reproduce with `make bench` or ' +
      '`scripts/bench.d/workspace.sh` (`BENCH_RUNS` sets the number of runs, `BENCH_SIZES` the sizes).',
    MARKERS.end,
  ].join('\n');
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      output: { type: 'string' },
      runs: { type: 'string', default: '5' },
      sizes: { type: 'string', default: '10000,100000' },
    },
  });
  const usage = 'usage: workspace.js --output <file.md> [--runs N] [--sizes 10000,100000]';
  const runCount = runCountOf(values.runs, usage);
  const sizes = (values.sizes ?? '').split(',').map((size) => runCountOf(size, usage));
  if (!values.output) throw new Error(usage);
  const host = await startHost();
  const browser = await chromium.launch({
    ...chromiumLaunchOptions,
    args: [...chromiumLaunchOptions.args, '--enable-precise-memory-info', '--js-flags=--expose-gc'],
    headless: true,
  });
  try {
    const page = await browser.newPage({ viewport: viewports.desktop, locale: 'fr-FR' });
    await page.goto(host.url);
    await new AssistantPage(page).createOwner('482915', 'gerant');
    await lockButton(page).waitFor();
    const bySize = new Map<number, RunFigures[]>();
    for (const total of sizes) {
      await seedImportFiles(page, total);
      await page.reload();
      await page.getByTestId('nav-module1').waitFor({ timeout: 600_000 });
      await timeOpening(page, total);
      const runs: RunFigures[] = [];
      for (let run = 1; run <= runCount; run += 1) {
        const figures = await oneRun(page, total);
        runs.push(figures);
        console.log(
          `${total} records, run ${run}/${runCount} (load ${figures.load.toFixed(1)}): first rows ` +
            `${formatMs(figures.openMs)} ms, final ${formatMs(figures.finalMs)} ms, longest task ` +
            `${formatMs(figures.longestTaskMs)} ms, heap ${figures.heapMb.toFixed(0)} MB, keystrokes ` +
            figures.keystrokeMs.map((ms) => formatMs(ms)).join(' / ') +
            ' ms',
        );
      }
      bySize.set(total, runs);
    }
    const text = section(bySize, browser.version(), runCount);
    writeSection(values.output, text, MARKERS);
    console.log(text);
  } finally {
    await browser.close();
    await host.stop();
  }
}

giveUpAfter('workspace', GIVE_UP_MS);

await main();
