// Times the module workspace with 10,000 and 100,000 import files, in Debian's Chromium against the
// real host in headless mode: opening the module until its first rows are painted and until the whole
// list, KPI cards and count line are final, the longest main-thread task meanwhile, the JS heap with the
// module open and again after a search, and each keystroke in the search box until the updated list is
// painted; then where an opening and a search spend their time, and the store's own floor. Each run reloads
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
  /** With the search texts in memory too: after the search. */
  heapSearchedMb: number;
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

/** Where the main thread's time went, from a CPU profile (ms). */
interface Spent {
  scriptMs: number;
  /** Native work on the main thread: IndexedDB results turned into objects, DOM, style, layout, paint. */
  browserMs: number;
  gcMs: number;
  /** Main thread idle: waiting for the store, which works in another process. */
  idleMs: number;
}

/** One opening's figures under the profiler, with where its time went. */
interface Breakdown extends Spent {
  openMs: number;
  finalMs: number;
}

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number };
}

interface CpuProfile {
  nodes: ProfileNode[];
  samples?: number[];
  timeDeltas?: number[];
}

function spentIn(profile: CpuProfile): Spent {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const spent = { scriptMs: 0, browserMs: 0, gcMs: 0, idleMs: 0 };
  profile.samples?.forEach((id, index) => {
    const ms = (profile.timeDeltas?.[index] ?? 0) / 1000;
    const frame = nodes.get(id)?.callFrame;
    if (frame?.functionName === '(idle)') spent.idleMs += ms;
    else if (frame?.functionName === '(garbage collector)') spent.gcMs += ms;
    else if (frame?.url) spent.scriptMs += ms;
    else spent.browserMs += ms;
  });
  return spent;
}

/** The functions that took the most time of their own, for the console: where to look next. */
function hottest(profile: CpuProfile, count = 20): string {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map<string, number>();
  profile.samples?.forEach((id, index) => {
    const frame = nodes.get(id)?.callFrame;
    if (!frame || frame.functionName === '(idle)') return;
    const file = frame.url.slice(frame.url.lastIndexOf('/') + 1);
    const name = `${frame.functionName || '(anonymous)'} ${file}:${frame.lineNumber + 1}`;
    self.set(name, (self.get(name) ?? 0) + (profile.timeDeltas?.[index] ?? 0) / 1000);
  });
  return [...self.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, ms]) => `  ${formatMs(ms).padStart(7)} ms  ${name}`)
    .join('\n');
}

/** Runs `work` under Chromium's sampling profiler; its figures run slower than unprofiled ones. */
async function profiled<T>(page: Page, work: () => Promise<T>): Promise<{ result: T; profile: CpuProfile }> {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
    await cdp.send('Profiler.start');
    const result = await work();
    const { profile } = await cdp.send('Profiler.stop');
    return { result, profile: profile as CpuProfile };
  } finally {
    await cdp.detach();
  }
}

async function profileOpening(page: Page, total: number): Promise<Breakdown> {
  await page.reload();
  await page.getByTestId('nav-module1').waitFor();
  const { result: opening, profile } = await profiled(page, () => timeOpening(page, total));
  console.log(`${total} records, opening under the profiler, hottest functions:\n${hottest(profile)}`);
  return { openMs: opening.openMs, finalMs: opening.finalMs, ...spentIn(profile) };
}

/** The whole search text typed under the profiler, once the list has been open a while. */
async function profileSearch(page: Page, total: number): Promise<Spent & { keystrokeMs: number[] }> {
  const search = page.getByTestId('recherche-module1');
  await search.fill('');
  await page.waitForTimeout(2_000);
  await search.focus();
  const { result, profile } = await profiled(page, async () => {
    const keystrokeMs: number[] = [];
    for (const key of SEARCH) keystrokeMs.push(await timeKeystroke(page, key));
    return keystrokeMs;
  });
  console.log(`${total} records, search under the profiler, hottest functions:\n${hottest(profile)}`);
  await search.fill('');
  return { keystrokeMs: result, ...spentIn(profile) };
}

/** What the store itself costs in the same page: the floor under the figures above (ms). */
interface Floor {
  countMs: number;
  firstRowsMs: number;
  keysMs: number;
  wholeTableMs: number;
  /** By chunk size, in FLOOR_CHUNKS order. */
  chunkedTableMs: number[];
  /** Chunks of 10,000 asked for all at once, their first keys found by a key cursor over the side data. */
  pipelinedTableMs: number;
  /** The grouped copy of the table's records read whole, ten groups per request. */
  groupedTableMs: number;
}

const FLOOR_CHUNKS = [2_000, 10_000, 25_000];

async function measureFloor(page: Page): Promise<Floor> {
  return page.evaluate(
    async ([database, chunkSizes]) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const opening = indexedDB.open(database);
        opening.onsuccess = () => resolve(opening.result);
        opening.onerror = () => reject(opening.error);
      });
      const answer = <T>(request: IDBRequest<T>) =>
        new Promise<T>((resolve, reject) => {
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      const timed = async (work: () => Promise<unknown>) => {
        const start = performance.now();
        await work();
        return performance.now() - start;
      };
      const records = () => db.transaction('dossiers_transit', 'readonly').objectStore('dossiers_transit');
      const byDefaultOrder = () =>
        db.transaction('ordre_listes', 'readonly').objectStore('ordre_listes').index('ordre_defaut');
      const mode = IDBKeyRange.bound(['dossiers_transit', 0], ['dossiers_transit', 0, []]);
      const chunked = async (size: number) => {
        const store = records();
        let range: IDBKeyRange | null = null;
        for (;;) {
          const chunk = (await answer(store.getAll(range, size))) as { id: string }[];
          if (chunk.length < size) return;
          range = IDBKeyRange.lowerBound(chunk[chunk.length - 1]!.id, true);
        }
      };
      const pipelined = async (size: number) => {
        const tx = db.transaction(['dossiers_transit', 'ordre_listes'], 'readonly');
        const starts: IDBValidKey[] = [];
        await new Promise<void>((resolve, reject) => {
          const cursor = tx
            .objectStore('ordre_listes')
            .openKeyCursor(IDBKeyRange.bound(['dossiers_transit'], ['dossiers_transit', []]));
          cursor.onerror = () => reject(cursor.error);
          let first = true;
          cursor.onsuccess = () => {
            if (!cursor.result) return resolve();
            if (!first) starts.push((cursor.result.key as IDBValidKey[])[1]!);
            first = false;
            cursor.result.advance(size);
          };
        });
        const store = tx.objectStore('dossiers_transit');
        const ranges = [null, ...starts].map((start, index) => {
          const end = starts[index];
          if (start === null) return end === undefined ? null : IDBKeyRange.upperBound(end, true);
          return end === undefined
            ? IDBKeyRange.lowerBound(start)
            : IDBKeyRange.bound(start, end, false, true);
        });
        await Promise.all(ranges.map((range) => answer(store.getAll(range))));
      };
      const grouped = async () => {
        const groups = db.transaction('lots_fiches', 'readonly').objectStore('lots_fiches');
        let range = mode;
        for (;;) {
          const chunk = (await answer(groups.getAll(range, 10))) as { lot: number }[];
          if (chunk.length < 10) return;
          range = IDBKeyRange.bound(
            ['dossiers_transit', 0, chunk[chunk.length - 1]!.lot],
            ['dossiers_transit', 0, []],
            true,
          );
        }
      };
      const everyChunkSize = async () => {
        const times: number[] = [];
        for (const size of chunkSizes) times.push(await timed(() => chunked(size)));
        return times;
      };
      try {
        return {
          countMs: await timed(() => answer(records().count())),
          firstRowsMs: await timed(async () => {
            const index = byDefaultOrder() as IDBIndex & {
              getAllRecords?: (options: object) => IDBRequest<unknown[]>;
            };
            if (index.getAllRecords) {
              await answer(index.getAllRecords({ query: mode, count: 50, direction: 'prev' }));
              return;
            }
            const cursor = index.openCursor(mode, 'prev');
            let seen = 0;
            await new Promise<void>((resolve, reject) => {
              cursor.onerror = () => reject(cursor.error);
              cursor.onsuccess = () => {
                seen += 1;
                if (!cursor.result || seen >= 50) resolve();
                else cursor.result.continue();
              };
            });
          }),
          keysMs: await timed(() => answer(records().getAllKeys())),
          wholeTableMs: await timed(() => answer(records().getAll())),
          chunkedTableMs: await everyChunkSize(),
          pipelinedTableMs: await timed(() => pipelined(10_000)),
          groupedTableMs: await timed(grouped),
        };
      } finally {
        db.close();
      }
    },
    [DATABASE, FLOOR_CHUNKS] as const,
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
  const heapSearched = await heapMb(page);
  await search.fill('');
  return { load, ...opening, heapMb: heap, heapSearchedMb: heapSearched, keystrokeMs };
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
      '— after the search, its texts in memory too (MB)',
      runs.map((r) => r.heapSearchedMb),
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

interface SizeFigures {
  runs: readonly RunFigures[];
  breakdown: Breakdown;
  search: Spent & { keystrokeMs: number[] };
  floor: Floor;
  /** One-minute load average when the profile and the floor were taken. */
  load: number;
}

function profileRows(bySize: ReadonlyMap<number, SizeFigures>): string[] {
  const ms = (value: number) => formatMs(value);
  return [
    '| Records | Load | Work | Timed | Script | Browser work | GC | Idle |',
    '| ---: | ---: | --- | ---: | ---: | ---: | ---: | ---: |',
    ...[...bySize.entries()].flatMap(([total, { breakdown: b, search, load }]) => {
      const spent = (figures: Spent) =>
        [ms(figures.scriptMs), ms(figures.browserMs), ms(figures.gcMs), ms(figures.idleMs)].join(' | ');
      const size = total.toLocaleString('en-US');
      const keys = search.keystrokeMs.reduce((sum, value) => sum + value, 0);
      return [
        `| ${size} | ${load.toFixed(1)} | Opening: first rows, final | ${ms(b.openMs)}, ${ms(b.finalMs)} | ${spent(b)} |`,
        `| ${size} | ${load.toFixed(1)} | Search: ${search.keystrokeMs.length} keystrokes | ${ms(keys)} | ${spent(search)} |`,
      ];
    }),
    '',
    '| Records | Load | `count()` | First 50 by the default-order index | Every key, one `getAllKeys` | Whole table, one `getAll` | ' +
      FLOOR_CHUNKS.map((size) => `Whole table, chunks of ${size.toLocaleString('en-US')}`).join(' | ') +
      ' | Whole table, chunks of 10,000 asked for at once | Grouped copy, 10 groups per request |',
    `| ---: | ---: | ---: | ---: | ---: | ---: | ${FLOOR_CHUNKS.map(() => '---:').join(' | ')} | ---: | ---: |`,
    ...[...bySize.entries()].map(
      ([total, { floor: f, load }]) =>
        `| ${total.toLocaleString('en-US')} | ${load.toFixed(1)} | ${ms(f.countMs)} | ${ms(f.firstRowsMs)} | ` +
        `${ms(f.keysMs)} | ${ms(f.wholeTableMs)} | ${f.chunkedTableMs.map(ms).join(' | ')} | ` +
        `${ms(f.pipelinedTableMs)} | ${ms(f.groupedTableMs)} |`,
    ),
  ];
}

function section(bySize: ReadonlyMap<number, SizeFigures>, chromiumVersion: string, runs: number): string {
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
    ...[...bySize.entries()].flatMap(([total, figures]) => sizeRows(total, figures.runs)),
    '',
    "Each run reloads the window, clicks the module's sidebar entry and waits, inside the page, for the " +
      'first table row and the frame painted after it, then for the count line of the whole table and ' +
      'KPI cards that no longer wait, and the frame after them; long tasks come from the Long Tasks API ' +
      'between the click and that frame. The heap is `performance.memory.usedJSHeapSize` (precise memory ' +
      'info) after `gc()`, taken once the list is final and again after the search. Then "' +
      SEARCH +
      '" is typed key by key; each keystroke is timed from its `keydown` to the frame painted after the ' +
      'list and KPI cards were recomputed, and the run checks that the search leaves one record in ' +
      'eight. The records are written straight into the `dossiers_transit` table (ten years of files, ' +
      'varied importers, statuses and dates); one untimed opening first lets the application rebuild ' +
      'the side data of a table written behind its back. Reproduce with `make bench` or ' +
      '`scripts/bench.d/workspace.sh` (`BENCH_RUNS` sets the number of runs, `BENCH_SIZES` the sizes).',
    '',
    '### Where one opening spends its time, and the floor in the same page',
    '',
    'After the timed runs, one more opening under the sampling profiler (its figures run slower than ' +
      "the timed ones): the main thread's time in milliseconds, from the click to the final frame, " +
      "split into the application's script, native work (IndexedDB results turned into objects, DOM, " +
      'style, layout, paint), garbage collection, and idle time (the store works in another process); ' +
      'then, two seconds after that opening, the search text typed under the profiler (the sum of its ' +
      'keystrokes, and the main thread from the first key to the last frame). ' +
      'Then the floor, measured in the same page on the same table: what the store alone takes to ' +
      'count, to give the first rows and to give the whole table, from the table itself and from the ' +
      'grouped copy of its records (about a thousand per stored value) that the list reads.',
    '',
    ...profileRows(bySize),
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
    const bySize = new Map<number, SizeFigures>();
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
            `${formatMs(figures.longestTaskMs)} ms, heap ${figures.heapMb.toFixed(0)} MB ` +
            `(${figures.heapSearchedMb.toFixed(0)} MB searched), keystrokes ` +
            figures.keystrokeMs.map((ms) => formatMs(ms)).join(' / ') +
            ' ms',
        );
      }
      const load = loadavg()[0] ?? 0;
      const breakdown = await profileOpening(page, total);
      const search = await profileSearch(page, total);
      const floor = await measureFloor(page);
      console.log(
        `${total} records, profile (load ${load.toFixed(1)}): ${JSON.stringify(breakdown)}, ` +
          `search ${JSON.stringify(search)}, floor ${JSON.stringify(floor)}`,
      );
      bySize.set(total, { runs, breakdown, search, floor, load });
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
