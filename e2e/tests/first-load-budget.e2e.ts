import { gzipSync } from 'node:zlib';
import type { Response } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import { openBundleAsLan, type LanBundle } from '../support/lanBundle';
import { openForAll } from '../support/lifecycle';
import { AssistantPage } from '../support/pages/assistant';

// What a collaborator's phone downloads before the application's first screen, over the office
// Wi-Fi: the page, its scripts and its style sheets, measured gzipped. Heavy parts (the PDF
// generator and its fonts, the key-derivation module) load when first used, never here.
const BUDGET_BYTES = 200_000;
const COUNTED_TYPES = new Set(['document', 'script', 'stylesheet']);
const LOADED_ON_FIRST_USE = /\.wasm$|\.ttf$|\.woff2?$|pdfmake|vfs_fonts|worker/i;

let lan: LanBundle;
openForAll(
  openBundleAsLan,
  (opened) => opened.close(),
  (opened) => (lan = opened),
);

interface Loaded {
  path: string;
  type: string;
  gzipBytes: number;
}

async function measured(response: Response): Promise<Loaded> {
  const request = response.request();
  return {
    path: new URL(response.url()).pathname,
    type: request.resourceType(),
    gzipBytes: gzipSync(await response.body()).length,
  };
}

function kilobytes(bytes: number): string {
  return `${(bytes / 1000).toFixed(1)} KB`;
}

describe('first load of the application', () => {
  it(`stays within ${kilobytes(BUDGET_BYTES)} gzipped of HTML, JavaScript and CSS`, async () => {
    const page = await lan.browser.newPage({ viewport: viewports.phone });
    const responses: Promise<Loaded>[] = [];
    page.on('response', (response) => responses.push(measured(response)));
    await page.goto(lan.url, { waitUntil: 'networkidle' });
    await new AssistantPage(page).waitUntilShown();
    await page.waitForLoadState('networkidle');
    const loaded = await Promise.all(responses);
    await page.close();

    const counted = loaded.filter(({ type }) => COUNTED_TYPES.has(type));
    expect(counted.some(({ type }) => type === 'script')).toBe(true);
    const total = counted.reduce((sum, { gzipBytes }) => sum + gzipBytes, 0);
    const biggest = [...counted]
      .sort((a, b) => b.gzipBytes - a.gzipBytes)
      .slice(0, 5)
      .map(({ path, gzipBytes }) => `${path} ${kilobytes(gzipBytes)}`)
      .join(', ');
    expect(total, `first load ${kilobytes(total)} gzipped; biggest: ${biggest}`).toBeLessThanOrEqual(
      BUDGET_BYTES,
    );
    expect(loaded.map(({ path }) => path).filter((path) => LOADED_ON_FIRST_USE.test(path))).toEqual([]);
  });
});
