import { resolve } from 'node:path';
import { chromium, type Browser } from 'playwright-core';
import { LAN_HOST, chromiumLaunchOptions } from './browser';
import { serveFolder, type StaticServer } from './staticServer';

// The built application as a collaborator's browser loads it: over plain http under a host name
// that Chromium maps to 127.0.0.1, like the owner's LAN address. Such a page is not a secure
// context: it has no `crypto.subtle` and no `crypto.randomUUID`.

const bundleFolder = resolve(__dirname, '../../app/dist');

export interface LanBundle {
  /** The application's page, e.g. `http://quaivex-collaborateur.lan:41234/`. */
  url: string;
  browser: Browser;
  close(): Promise<void>;
}

export async function openBundleAsLan(): Promise<LanBundle> {
  const server: StaticServer = await serveFolder(bundleFolder);
  const browser = await chromium.launch({
    ...chromiumLaunchOptions,
    args: [...chromiumLaunchOptions.args, `--host-resolver-rules=MAP ${LAN_HOST} 127.0.0.1`],
  });
  return {
    url: `http://${LAN_HOST}:${new URL(server.url).port}/`,
    browser,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}
