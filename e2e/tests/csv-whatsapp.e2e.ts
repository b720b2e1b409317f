import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, openForAll, windowForBlock } from '../support/lifecycle';
import { openModule, type ModuleListPage } from '../support/pages/moduleList';
import { readStoredAll } from '../support/pages/storage';
import { serveFolder, type StaticServer } from '../support/staticServer';
import { signedInWindow } from '../support/window';

const OWNER = { identifiant: 'gerant', pin: '482915' };
const CSV_NAME = /^module1-\d{2}-\d{2}-\d{4}\.csv$/;

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

async function loadSamples(page: Page): Promise<void> {
  await page.getByTestId('charger-exemples-accueil').click();
  await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
}

/** Chooses a file through the system's file chooser, opened by pressing "Importer CSV". */
async function importThroughChooser(list: ModuleListPage, path: string): Promise<void> {
  const [chooser] = await Promise.all([
    list.page.waitForEvent('filechooser'),
    list.page.getByTestId('importer-csv-module1').click(),
  ]);
  await chooser.setFiles(path);
}

function messageText(list: ModuleListPage): Promise<string | null> {
  return list.message.locator('span').textContent();
}

describe('CSV and WhatsApp in the desktop window', () => {
  let page: Page;
  windowForBlock(
    () => signedInWindow(browser, host.url, OWNER, { viewport: viewports.desktop, locale: 'fr-FR' }),
    (opened) => ({ page } = opened),
  );

  it('saves the visible list as a CSV file in the documents folder, then imports it back twice', async () => {
    await loadSamples(page);
    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBe(3);

    await page.getByTestId('exporter-csv-module1').click();
    await expect
      .poll(() => messageText(list))
      .toMatch(/^3 ligne\(s\) CSV exportée\(s\)\. Fichier enregistré dans : /);
    const path = (await messageText(list))!.replace(/^.* : /, '');
    expect(path.startsWith(resolve(host.documentsDir, 'Quaivex'))).toBe(true);
    expect(path.split('/').pop()).toMatch(CSV_NAME);
    const bytes = readFileSync(path);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(bytes.toString('utf8').split('\r\n')).toHaveLength(4);
    expect(host.openedTargets()).toEqual([]);

    await importThroughChooser(list, path);
    await expect.poll(() => messageText(list)).toBe('3 ligne(s) importée(s) depuis le fichier CSV.');
    await expect.poll(() => list.rows.count()).toBe(6);
    expect(await page.getByTestId('input-importer-csv-module1').inputValue()).toBe('');

    await importThroughChooser(list, path);
    await expect.poll(() => list.rows.count()).toBe(9);
    const stored = (await readStoredAll(page, 'dossiers_transit')) as {
      est_exemple: boolean;
      numero_dossier: string;
    }[];
    expect(
      stored
        .filter((record) => record.numero_dossier === 'KTX-2026-001')
        .map((r) => r.est_exemple)
        .sort(),
    ).toEqual([false, false, true]);
  });

  it("hands the record's WhatsApp link to the desktop", async () => {
    const list = await openModule(page, 'module1');
    // The sample and its two imported copies share the reference: any of them has the same summary.
    await list.row('MSCU-PNR-884210').first().getByRole('button', { name: 'Ouvrir', exact: true }).click();
    await page.getByTestId('whatsapp-fiche-module1').click();
    await expect.poll(() => messageText(list)).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.');
    const [link] = host.openedTargets();
    expect(link?.startsWith('https://wa.me/?text=')).toBe(true);
    expect(new URL(link!).searchParams.get('text')).toContain('- Valeur CAF : 18 500 000 FCFA');
  });
});

describe('CSV and WhatsApp on a phone, without the desktop host', () => {
  let server: StaticServer;
  openForAll(
    () => serveFolder(resolve(__dirname, '../../app/dist')),
    (opened) => opened.close(),
    (opened) => (server = opened),
  );
  let page: Page;
  windowForBlock(
    async () => {
      const opened = await signedInWindow(browser, server.url, OWNER, {
        viewport: viewports.phone,
        locale: 'fr-FR',
      });
      // A link leaving the app is answered here: nothing reaches outside the machine.
      await opened.context.route('https://wa.me/**', (route) => route.fulfill({ body: 'WhatsApp' }));
      return opened;
    },
    (opened) => ({ page } = opened),
  );

  it('downloads the CSV file and imports a file from the tools drawer', async () => {
    await loadSamples(page);
    const list = await openModule(page, 'module1');
    await list.toolsDrawerButton.click();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('exporter-csv-module1').click(),
    ]);
    expect(download.suggestedFilename()).toMatch(CSV_NAME);
    await expect
      .poll(() => messageText(list))
      .toBe(`3 ligne(s) CSV exportée(s). Fichier « ${download.suggestedFilename()} » téléchargé.`);
    const saved = join(host.documentsDir, '..', download.suggestedFilename());
    await download.saveAs(saved);
    expect(readFileSync(saved, 'utf8')).toContain('N° dossier transit;Date arrivée port/vol');

    await list.toolsDrawerButton.click();
    await importThroughChooser(list, saved);
    await expect.poll(() => messageText(list)).toBe('3 ligne(s) importée(s) depuis le fichier CSV.');
    expect(await readStoredAll(page, 'dossiers_transit')).toHaveLength(6);
  });

  it('opens WhatsApp in a new window that does not know the app', async () => {
    const list = await openModule(page, 'module1');
    await list.rows.first().click();
    const [popup] = await Promise.all([
      page.context().waitForEvent('page'),
      page.getByTestId('whatsapp-fiche-module1').click(),
    ]);
    await popup.waitForLoadState();
    expect(popup.url().startsWith('https://wa.me/?text=')).toBe(true);
    expect(await popup.evaluate(() => [window.opener === null, document.referrer])).toEqual([true, '']);
    await popup.close();
    await expect.poll(() => messageText(list)).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.');
  });
});
