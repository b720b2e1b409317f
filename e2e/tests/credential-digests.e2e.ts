import { pbkdf2Sync } from 'node:crypto';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import { openBundleAsLan, type LanBundle } from '../support/lanBundle';
import { openForAll } from '../support/lifecycle';
import { AssistantPage } from '../support/pages/assistant';
import { lockButton } from '../support/pages/connexion';
import { readStoredAll } from '../support/pages/storage';

let lan: LanBundle;
openForAll(
  openBundleAsLan,
  (opened) => opened.close(),
  (opened) => (lan = opened),
);

interface StoredAccount {
  identifiant: string;
  sel_hex: string;
  pin_hash_hex: string;
}

function requestedPaths(page: Page): string[] {
  const paths: string[] = [];
  page.on('request', (request) => paths.push(new URL(request.url()).pathname));
  return paths;
}

describe('credential digests in a page without WebCrypto', () => {
  it('computes the owner PIN digest in the WebAssembly worker, fetched only for it', async () => {
    const page = await lan.browser.newPage({ viewport: viewports.desktop });
    const paths = requestedPaths(page);
    await page.goto(lan.url);
    const assistant = new AssistantPage(page);
    await assistant.waitUntilShown();
    expect(await page.evaluate(() => [window.isSecureContext, 'subtle' in crypto])).toEqual([false, false]);
    expect(paths.filter((path) => path.endsWith('.wasm'))).toEqual([]);

    await assistant.createOwner('482913', 'admin');
    await lockButton(page).waitFor({ timeout: 30_000 });

    const [owner] = (await readStoredAll(page, 'comptes')) as StoredAccount[];
    expect(owner?.pin_hash_hex).toBe(
      pbkdf2Sync('482913', Buffer.from(owner!.sel_hex, 'hex'), 600_000, 32, 'sha256').toString('hex'),
    );
    // Chromium has WebAssembly SIMD: the four-lane build, and not the scalar one.
    const modules = paths.filter((path) => path.endsWith('.wasm'));
    expect(modules).toHaveLength(1);
    expect(modules[0]).toMatch(/\/assets\/pbkdf2-simd-[\w-]+\.wasm$/);
    await page.close();
  });
});
