import type { Browser, BrowserContext, Page, ViewportSize } from 'playwright-core';
import type { Credentials } from './pages/connexion';
import { signInOrCreateOwner } from './pages/startup';

export interface WindowOptions {
  readonly viewport: ViewportSize;
  readonly locale?: string;
  /** Runs on the blank page before the app loads, e.g. to set the page's clock. */
  readonly beforeLoad?: (page: Page) => Promise<void>;
}

export interface AppWindow {
  readonly context: BrowserContext;
  readonly page: Page;
}

/** A new window on the host with storage of its own, showing the app as it starts. */
export async function openWindow(
  browser: Browser,
  url: string,
  { viewport, locale, beforeLoad }: WindowOptions,
): Promise<AppWindow> {
  const context = await browser.newContext({ viewport, locale });
  const page = await context.newPage();
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  return { context, page };
}

/** A new window signed in as this owner, created through the assistant when the device has none. */
export async function signedInWindow(
  browser: Browser,
  url: string,
  owner: Credentials,
  options: WindowOptions,
): Promise<AppWindow> {
  const window = await openWindow(browser, url, options);
  await signInOrCreateOwner(window.page, owner);
  return window;
}
