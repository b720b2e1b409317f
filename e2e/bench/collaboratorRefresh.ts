// The main-thread cost of one refresh of a collaborator's page, and proof of what that refresh was. The
// page's snapshot worker refreshes on its own every 4 seconds: an unchanged refresh is measured over a
// window holding exactly one of those, the others from a press of "Synchroniser" made right after one;
// every request and answer of the snapshot route is watched, a window that holds another refresh is
// taken again, and the kind of each answer (304, change list, full snapshot) is checked.

import type { CDPSession, Page, Response } from 'playwright-core';

export type AnswerKind = '304' | 'change list' | 'full snapshot';

const SNAPSHOT_PATH = '/api/wifi/snapshot';
const SYNC_BUTTON = '[data-testid="btn-sync-wifi-maintenant"]';
/** Longest wait for one answer: a 4-second period several times over, on a loaded machine. */
const ANSWER_TIMEOUT_MS = 60_000;
/** Windows disturbed by the page's own periodic refresh are taken again, at most this many times. */
const ATTEMPTS = 4;
/** Longest idle window sampled: well inside the 4 seconds between two periodic refreshes. */
const IDLE_SPAN_MS = 1500;
/** The worker's refresh period, and how long before its next refresh a window on it opens. */
const PERIOD_MS = 4000;
export const PERIODIC_LEAD_MS = 1000;

const isSnapshot = (url: string) => new URL(url).pathname === SNAPSHOT_PATH;

/** Every request and answer of the snapshot route the page reports (its worker's included), in order. */
export class SnapshotAnswers {
  private readonly received: Response[] = [];
  private readonly listeners = new Set<() => void>();
  private sent = 0;
  /** When the last answer came, on this process's clock. */
  private lastAt = 0;

  constructor(page: Page) {
    page.on('request', (request) => {
      if (isSnapshot(request.url())) this.sent += 1;
    });
    page.on('response', (response) => {
      if (!isSnapshot(response.url())) return;
      this.received.push(response);
      this.lastAt = performance.now();
      for (const listener of [...this.listeners]) listener();
    });
  }

  /** A mark: the answers received so far. */
  get count(): number {
    return this.received.length;
  }

  /** A mark: the requests made so far. */
  get requests(): number {
    return this.sent;
  }

  /** Milliseconds since the last answer came. */
  get sinceLast(): number {
    return performance.now() - this.lastAt;
  }

  since(mark: number): Response[] {
    return this.received.slice(mark);
  }

  /** The first answer from `mark` on that `accept` takes. */
  next(mark: number, accept: (response: Response) => boolean = () => true): Promise<Response> {
    return new Promise((resolve, reject) => {
      const look = () => {
        const found = this.received.slice(mark).find(accept);
        if (!found) return;
        this.listeners.delete(look);
        clearTimeout(timer);
        resolve(found);
      };
      const timer = setTimeout(() => {
        this.listeners.delete(look);
        reject(new Error(`no answer of ${SNAPSHOT_PATH} came within ${ANSWER_TIMEOUT_MS / 1000} s`));
      }, ANSWER_TIMEOUT_MS);
      this.listeners.add(look);
      look();
    });
  }
}

/** What the server answered, read from the body only once the measure is over. */
export async function kindOf(response: Response): Promise<AnswerKind> {
  if (response.status() === 304) return '304';
  if (response.status() !== 200) throw new Error(`the snapshot route answered ${response.status()}`);
  const body = JSON.parse(await response.text()) as { changements?: unknown };
  return body.changements === true ? 'change list' : 'full snapshot';
}

async function taskMs(cdp: CDPSession): Promise<number> {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return (metrics.find((metric) => metric.name === 'TaskDuration')?.value ?? 0) * 1000;
}

/** Two frames and a pause: what a refresh draws is drawn by then. */
function settle(page: Page): Promise<void> {
  return page.evaluate(
    () =>
      new Promise<void>((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 100))),
      ),
  );
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Whether the page's text shows `count` (number formatting's spaces ignored). It reads text content
 * only, never the layout, so checking costs the page next to nothing.
 */
function showsCount(page: Page, count: number): Promise<boolean> {
  return page.evaluate(
    (wanted) => (document.body.textContent ?? '').replace(/\s/g, '').includes(String(wanted)),
    count,
  );
}

async function untilCountShows(page: Page, count: number): Promise<void> {
  for (let tries = 0; !(await showsCount(page, count)); tries += 1) {
    if (tries === 200) throw new Error(`the collaborator's dashboard never showed ${count} import files`);
    await settle(page);
  }
}

/**
 * Counts the page's DOM changes from now on: an unchanged refresh must leave the page as it was.
 * Installed once; the counter lives on the window.
 */
export async function watchDomChanges(page: Page): Promise<void> {
  await page.evaluate(() => {
    const counted = window as unknown as { benchDomChanges: number };
    counted.benchDomChanges = 0;
    new MutationObserver((changes) => {
      counted.benchDomChanges += changes.length;
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
}

const domChanges = (page: Page) =>
  page.evaluate(() => (window as unknown as { benchDomChanges: number }).benchDomChanges);

/**
 * The press of "Synchroniser" dispatched in the page: a pointer-driven click would add its own checks
 * and events to the page's main thread.
 */
const pressSync = (page: Page) =>
  page.evaluate((selector) => document.querySelector<HTMLElement>(selector)?.click(), SYNC_BUTTON);

/**
 * Waits for the page's own periodic refresh to be answered and drawn: the next one is a whole period
 * away, room for a measure without it.
 */
async function afterPeriodicRefresh(page: Page, answers: SnapshotAnswers): Promise<void> {
  await answers.next(answers.count);
  await settle(page);
}

interface Measured {
  readonly taskMs: number;
  readonly wallMs: number;
}

async function timed(cdp: CDPSession, work: () => Promise<void>): Promise<Measured> {
  const task = await taskMs(cdp);
  const started = performance.now();
  await work();
  return { taskMs: (await taskMs(cdp)) - task, wallMs: performance.now() - started };
}

/**
 * Main-thread time of the page doing nothing for `wallMs`, with the same page calls as a measure. A span
 * longer than the gap between two periodic refreshes is sampled over part of it and scaled; a sample
 * that a periodic refresh fell into is taken again.
 */
async function idleMs(page: Page, cdp: CDPSession, answers: SnapshotAnswers, wallMs: number, count: number) {
  const spanMs = Math.min(wallMs, IDLE_SPAN_MS);
  for (let attempt = 1; ; attempt += 1) {
    const mark = answers.count;
    const idle = await timed(cdp, async () => {
      const started = performance.now();
      // The same page calls as a measure, the press itself left out.
      await page.evaluate((selector) => document.querySelector(selector) !== null, SYNC_BUTTON);
      await showsCount(page, count);
      await settle(page);
      await sleep(spanMs - (performance.now() - started));
    });
    if (answers.count === mark) return (idle.taskMs * wallMs) / idle.wallMs;
    if (attempt === ATTEMPTS) throw new Error('every idle window held a periodic refresh');
    await afterPeriodicRefresh(page, answers);
  }
}

export interface Sample {
  /** Main-thread milliseconds of the refresh, less the same window idle. */
  readonly ms: number;
  readonly kind: AnswerKind;
  /** Wall-clock span of the measure. */
  readonly wallMs: number;
}

interface Watched {
  readonly page: Page;
  readonly cdp: CDPSession;
  readonly answers: SnapshotAnswers;
  readonly count: number;
}

/**
 * The sample of a window meant to hold nothing new: it fails unless every answer received was a 304 and
 * the page did not change; the same span idle is taken off.
 */
async function unchangedSample(
  what: string,
  { page, cdp, answers, count }: Watched,
  received: readonly Response[],
  changesBefore: number,
  measured: Measured,
): Promise<Sample> {
  const kinds = await Promise.all(received.map(kindOf));
  if (kinds.some((kind) => kind !== '304')) {
    throw new Error(`${what}: the server answered ${kinds.join(', ')} instead of 304`);
  }
  const changed = (await domChanges(page)) - changesBefore;
  if (changed > 0) throw new Error(`${what}: the page changed ${changed} time(s) on a 304`);
  const idle = await idleMs(page, cdp, answers, measured.wallMs, count);
  return { ms: Math.max(0, measured.taskMs - idle), kind: '304', wallMs: measured.wallMs };
}

/**
 * The worker's own refresh answered 304: a window opened shortly before it is due, up to two frames and
 * 100 ms after its answer, holding exactly that request and answer (else taken again) and no DOM change.
 */
export async function periodicUnchanged(
  page: Page,
  cdp: CDPSession,
  answers: SnapshotAnswers,
  count: number,
): Promise<Sample> {
  for (let attempt = 1; ; attempt += 1) {
    await afterPeriodicRefresh(page, answers);
    await sleep(PERIOD_MS - PERIODIC_LEAD_MS - answers.sinceLast);
    const mark = answers.count;
    const requests = answers.requests;
    const changesBefore = await domChanges(page);
    const measured = await timed(cdp, async () => {
      await answers.next(mark);
      await settle(page);
      await showsCount(page, count);
    });
    const received = answers.since(mark);
    const asked = answers.requests - requests;
    if (received.length !== 1 || asked !== 1) {
      if (attempt < ATTEMPTS) continue;
      throw new Error(
        `periodic refresh: ${asked} request(s) and ${received.length} answer(s) in every window`,
      );
    }
    return unchangedSample(
      'periodic refresh',
      { page, cdp, answers, count },
      received,
      changesBefore,
      measured,
    );
  }
}

/**
 * A press of "Synchroniser" answered 304, no DOM change. A window that also holds a periodic refresh is
 * taken again.
 */
export async function unchangedRefresh(
  page: Page,
  cdp: CDPSession,
  answers: SnapshotAnswers,
  count: number,
): Promise<Sample> {
  for (let attempt = 1; ; attempt += 1) {
    await afterPeriodicRefresh(page, answers);
    const mark = answers.count;
    const changesBefore = await domChanges(page);
    const measured = await timed(cdp, async () => {
      await pressSync(page);
      await answers.next(mark);
      await settle(page);
      await showsCount(page, count);
    });
    const received = answers.since(mark);
    if (received.length > 1 && attempt < ATTEMPTS) continue;
    return unchangedSample(
      'unchanged refresh',
      { page, cdp, answers, count },
      received,
      changesBefore,
      measured,
    );
  }
}

/**
 * The refresh that brings the owner's change. `change` makes it right after one of the page's periodic
 * refreshes and gives the count the page must then show; "Synchroniser" is pressed at once, a whole
 * period before the next periodic refresh, and the window runs to the change drawn (the count shown, two
 * frames and 100 ms later). A window that also held a periodic refresh, or a change that a periodic
 * refresh picked up before the press, is taken again.
 */
export async function refreshAfterChange(
  page: Page,
  cdp: CDPSession,
  answers: SnapshotAnswers,
  change: () => Promise<number>,
  expected: Exclude<AnswerKind, '304'>,
): Promise<Sample> {
  for (let attempt = 1; ; attempt += 1) {
    await afterPeriodicRefresh(page, answers);
    const beforeChange = answers.count;
    const count = await change();
    const mark = answers.count;
    if (mark === beforeChange) {
      const measured = await timed(cdp, async () => {
        await pressSync(page);
        await answers.next(mark, (response) => response.status() !== 304);
        await settle(page);
        await untilCountShows(page, count);
      });
      const kinds = await Promise.all(answers.since(mark).map(kindOf));
      if (kinds.length === 1) {
        if (kinds[0] !== expected) {
          throw new Error(`refresh expected to bring a ${expected}: the server answered ${kinds[0]}`);
        }
        const idle = await idleMs(page, cdp, answers, measured.wallMs, count);
        return { ms: Math.max(0, measured.taskMs - idle), kind: expected, wallMs: measured.wallMs };
      }
    }
    if (attempt === ATTEMPTS) throw new Error('every change was met by a periodic refresh of the page');
  }
}
