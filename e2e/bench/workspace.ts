// Times the module workspace with 10,000 import files, in Debian's Chromium against the real host in
// headless mode: opening the module until its first rows are painted, and each keystroke in the search
// box until the updated list is painted. Each run reloads the window, so every opening reads the table
// and builds the list from scratch. Writes the figures to this benchmark's section of the given
// Markdown file.
//
// QUAIVEX_BIN=build/host/quaivex node workspace.js --output <docs/benchmarks.md> [--runs 5]

import { loadavg } from 'node:os';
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

const MARKERS = sectionMarkers('workspace');
const RECORDS = 10_000;
const SEARCH = 'etoile';
const OPEN_TARGET_MS = 500;
const KEYSTROKE_TARGET_MS = 100;
const GIVE_UP_MS = 20 * 60_000;

interface RunFigures {
  openMs: number;
  /** One figure per character of the search text, in typing order. */
  keystrokeMs: number[];
}

/** Import files with the variety of real ones: accents, several statuses, dates across two years. */
function importFiles(total: number): Record<string, unknown>[] {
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
  return Array.from({ length: total }, (_unused, index) => {
    const day = pad((index % 28) + 1, 2);
    const month = pad((index % 12) + 1, 2);
    const instant = new Date(Date.UTC(2025, 0, 1) + index * 3_600_000).toISOString();
    return {
      numero_dossier: `DOS-2026-${pad(index + 1, 5)}`,
      date_arrivee: `${day}/${month}/${2025 + (index % 2)}`,
      type_envoi: kinds[index % kinds.length],
      reference_bl: `MSCU-${pad((index * 7919) % 1_000_000, 6)}`,
      importateur: importers[index % importers.length],
      regime_douane: 'IM4 — Mise à la consommation',
      valeur_caf: 250_000 + ((index * 104_729) % 40_000_000),
      date_franchise: `${day}/${month}/2026`,
      statut: statuses[index % statuses.length],
      observations: `Dossier ${index + 1} : connaissement original et facture commerciale reçus.`,
      id: `bench-${pad(index, 6)}`,
      op_uuid: `op-bench-${index}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
    };
  });
}

/** Replaces the import files table with `count` of them, in one transaction. */
async function seedImportFiles(page: Page, count: number): Promise<void> {
  await runInStore(page, [
    { store: 'dossiers_transit', op: 'clear' },
    ...importFiles(count).map((value) => ({ store: 'dossiers_transit', op: 'put' as const, value })),
  ]);
}

/** From the click on the module's entry to the frame that paints its first rows. */
function timeOpening(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const entry = document.querySelector<HTMLElement>('[data-testid="nav-module1"]');
        if (!entry) throw new Error('module entry missing');
        const start = performance.now();
        const painted = () => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(performance.now() - start);
          channel.port2.postMessage(null);
        };
        const observer = new MutationObserver(() => {
          if (document.querySelector('[data-testid="liste-module1"] tbody tr[data-ligne]')) {
            observer.disconnect();
            requestAnimationFrame(painted);
          }
        });
        observer.observe(document.body, { childList: true, subtree: true });
        entry.click();
      }),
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

async function oneRun(page: Page): Promise<RunFigures> {
  await page.reload();
  await page.getByTestId('nav-module1').waitFor();
  const openMs = await timeOpening(page);
  const rows = page.getByTestId('liste-module1').locator('tbody tr[data-ligne]');
  const count = page.getByTestId('module-module1').locator('.korvel-ligne-compte');
  if ((await count.textContent()) !== `${RECORDS} éléments`) {
    throw new Error(`unexpected count line: ${await count.textContent()}`);
  }

  const search = page.getByTestId('recherche-module1');
  await search.focus();
  const keystrokeMs: number[] = [];
  for (const key of SEARCH) keystrokeMs.push(await timeKeystroke(page, key));
  const expected = RECORDS / 8;
  if ((await count.textContent()) !== `${expected} éléments`) {
    throw new Error(`search left ${await count.textContent()}, expected ${expected}`);
  }
  if ((await rows.count()) === 0) throw new Error('no row shown after the search');
  await search.fill('');
  return { openMs, keystrokeMs };
}

function section(runs: readonly RunFigures[], conditions: Conditions): string {
  const row = (label: string, values: readonly number[], target?: number) => {
    const verdict =
      target === undefined ? '—' : `≤ ${target}: ${spreadOf(values).median <= target ? 'met' : 'missed'}`;
    return `| ${label} | ${spreadCells(values)} | ${verdict} |`;
  };
  const allKeystrokes = runs.flatMap((run) => run.keystrokeMs);
  const firstKeystrokes = runs.map((run) => run.keystrokeMs[0]!);
  const laterKeystrokes = runs.flatMap((run) => run.keystrokeMs.slice(1));
  return [
    MARKERS.start,
    '## Module workspace with 10,000 records',
    '',
    `${machineText(conditions.chromiumVersion)} (headless) against \`quaivex --headless\`, window 1280×800. ` +
      `${runsText(runs.length)}; milliseconds, median and spread (fastest–slowest). ${loadText(conditions)}`,
    '',
    '| Measure | Median (ms) | Spread (ms) | Target (median) |',
    '| --- | ---: | ---: | --- |',
    row(
      `Open \`module1\` (${RECORDS.toLocaleString('en-US')} records) until its first rows are painted`,
      runs.map((r) => r.openMs),
      OPEN_TARGET_MS,
    ),
    row(
      `Keystroke in the search box until the updated list is painted (all ${allKeystrokes.length})`,
      allKeystrokes,
      KEYSTROKE_TARGET_MS,
    ),
    row('— first keystroke after opening', firstKeystrokes),
    row('— following keystrokes', laterKeystrokes),
    '',
    `Each run reloads the window, clicks the module's sidebar entry and waits, inside the page, for the ` +
      'first table row and the frame painted after it (the table is read from IndexedDB, ordered, sorted ' +
      `by the default column and rendered). Then "${SEARCH}" is typed key by key; each keystroke is timed ` +
      'from its `keydown` to the frame painted after the list and KPI cards were recomputed, and the run ' +
      `checks that the search leaves ${(RECORDS / 8).toLocaleString('en-US')} records. The records are ` +
      'written straight into the `dossiers_transit` table with varied importers, statuses and dates. ' +
      'The machine is shared: the slowest runs coincide with other work on its two cores (see the load ' +
      'average), so the targets are judged on the median. Reproduce with `make bench` or ' +
      '`scripts/bench.d/workspace.sh` (`BENCH_RUNS` sets the number of runs).',
    MARKERS.end,
  ].join('\n');
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: { output: { type: 'string' }, runs: { type: 'string', default: '5' } },
  });
  const usage = 'usage: workspace.js --output <file.md> [--runs N]';
  const runCount = runCountOf(values.runs, usage);
  if (!values.output) throw new Error(usage);
  const host = await startHost();
  const browser = await chromium.launch({ ...chromiumLaunchOptions, headless: true });
  try {
    const page = await browser.newPage({ viewport: viewports.desktop, locale: 'fr-FR' });
    await page.goto(host.url);
    await new AssistantPage(page).createOwner('482915', 'gerant');
    await lockButton(page).waitFor();
    await seedImportFiles(page, RECORDS);
    const loadBefore = loadavg()[0] ?? 0;
    const runs: RunFigures[] = [];
    for (let run = 1; run <= runCount; run += 1) {
      const figures = await oneRun(page);
      runs.push(figures);
      console.log(
        `run ${run}/${runCount}: open ${formatMs(figures.openMs)} ms, keystrokes ` +
          figures.keystrokeMs.map((ms) => formatMs(ms)).join(' / ') +
          ' ms',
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
  }
}

giveUpAfter('workspace', GIVE_UP_MS);

await main();
