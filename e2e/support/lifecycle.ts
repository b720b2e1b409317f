import type { Browser, BrowserContext } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { launchBrowser } from './browser';
import { startHost, type RunningHost } from './host';

/**
 * Opens something before the first test of the file or block this is called in, hands it to `take`
 * (which keeps it in the test file's own variable), and closes it after the last test. Hooks run as a
 * stack: what opens first closes last.
 */
export function openForAll<T>(
  open: () => Promise<T>,
  close: (opened: T) => Promise<unknown>,
  take: (opened: T) => void,
): void {
  let opened: T | undefined;
  beforeAll(async () => {
    opened = await open();
    take(opened);
  });
  afterAll(async () => {
    if (opened !== undefined) await close(opened);
  });
}

/** The headless host every test of the file talks to, with fresh data and documents folders. */
export function hostForFile(take: (host: RunningHost) => void): void {
  openForAll(
    () => startHost(),
    (host) => host.stop(),
    take,
  );
}

/** One browser for the whole file; each window opens its own context, so storage never leaks. */
export function browserForFile(take: (browser: Browser) => void): void {
  openForAll(launchBrowser, (browser) => browser.close(), take);
}

/** A window shared by the tests of one block, which carry its state from one test to the next. */
export function windowForBlock<W extends { context: BrowserContext }>(
  open: () => Promise<W>,
  take: (window: W) => void,
): void {
  openForAll(open, (window) => window.context.close(), take);
}
