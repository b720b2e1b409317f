import { resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, viewports } from '../support/browser';
import { startHost, type RunningHost } from '../support/host';
import { AssistantPage } from '../support/pages/assistant';
import { lockButton } from '../support/pages/connexion';

// The Windows build of the host, run by Wine, serving the owner's app to Chromium (make test-windows).
const windowsBinary = process.env.QUAIVEX_WINDOWS_BIN;
const wineRun = resolve(__dirname, '../../scripts/wine-run.sh');

describe.skipIf(!windowsBinary)('Windows host under Wine', () => {
  let host: RunningHost;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    host = await startHost({ command: [wineRun, windowsBinary ?? ''] });
    browser = await launchBrowser();
    page = await browser.newPage({ viewport: viewports.desktop });
    await page.goto(host.url);
  }, 60_000);

  afterAll(async () => {
    await browser?.close();
    await host?.stop();
  });

  it('completes the owner set-up and signs the owner in', async () => {
    await new AssistantPage(page).createOwner('482915');
    await lockButton(page).waitFor();
    expect(await page.getByTestId('assistant-proprietaire').count()).toBe(0);
  });

  it('answers the commands of the bridge with the Windows host', async () => {
    const status = await page.evaluate(() => window.quaivexHote?.invoke('etat_serveur_wifi', {}));
    expect(JSON.parse(String(status))).toMatchObject({ actif: false, port: 47820, revision: 1 });
    const saved = await page.evaluate(() =>
      window.quaivexHote?.invoke('enregistrer_fichier_local', {
        dossierApp: 'Quaivex',
        nomFichier: 'essai.txt',
        contenuBase64: 'SGVsbG8=',
        ouvrirApres: false,
      }),
    );
    expect(String(saved)).toMatch(/^[A-Z]:\\users\\[^\\]+\\Documents\\Quaivex\\essai\.txt$/i);
  });
});
