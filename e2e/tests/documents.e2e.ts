import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { openModule } from '../support/pages/moduleList';
import { clearStores, runInStore } from '../support/pages/storage';
import { ViewerPage } from '../support/pages/viewer';
import { signedInWindow } from '../support/window';

const OWNER = { identifiant: 'gerant', pin: '482915' };
const INVOICES = 'factures_transit';
const HOSTILE_CLIENT = 'Dupont & Fils <SARL>';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

/** Invoices of the kind the office writes, the first one for a client whose name holds < and &. */
function invoices(count: number): Record<string, unknown>[] {
  return Array.from({ length: count }, (_unused, index) => {
    const instant = new Date(Date.UTC(2026, 10, 1) + index * 60_000).toISOString();
    return {
      numero_facture: `FAC-2026-${String(index + 1).padStart(3, '0')}`,
      date_facture: '28/11/2026',
      numero_dossier: 'KTX-2026-001',
      nom_client: index === 0 ? HOSTILE_CLIENT : `Client ${index + 1}`,
      quantite: 1 + (index % 3),
      prix_unitaire: 150_000,
      montant_total: 150_000 * (1 + (index % 3)),
      montant_verse: 100_000,
      reste_a_payer: 150_000 * (1 + (index % 3)) - 100_000,
      mode_paiement: 'Espèces',
      statut: 'Provision reçue',
      observations: '',
      id: `facture-${String(index).padStart(4, '0')}`,
      op_uuid: `op-facture-${index}`,
      version_enregistrement: 1,
      cree_le: instant,
      // The first invoice is the most recent, so it heads the list.
      modifie_le: new Date(Date.UTC(2026, 11, 1) - index * 60_000).toISOString(),
      est_exemple: false,
      est_formation: false,
    };
  });
}

async function seedInvoices(page: Page, count: number): Promise<void> {
  await clearStores(page, [INVOICES]);
  await runInStore(
    page,
    invoices(count).map((value) => ({ store: INVOICES, op: 'put', value })),
  );
  await page.reload();
}

/** The text of the workspace's message line. */
function messageOf(page: Page): Promise<string | null> {
  return page.getByTestId('message-info-module').locator('span').textContent();
}

/** Script files the page has fetched, by name. */
function scriptsOf(page: Page): string[] {
  const names: string[] = [];
  page.on('request', (request) => {
    if (request.resourceType() === 'script' || /\.js$/.test(request.url())) names.push(request.url());
  });
  return names;
}

describe('A4 viewer on the desktop', () => {
  let page: Page;
  windowForBlock(
    () => signedInWindow(browser, host.url, OWNER, { viewport: viewports.desktop, locale: 'fr-FR' }),
    (opened) => ({ page } = opened),
  );

  it('splits 35 invoices into 4 landscape pages, then 3 portrait pages of 16, 16 and 3 rows', async () => {
    await seedInvoices(page, 35);
    await openModule(page, 'module3');
    await page.getByTestId('apercu-module3').click();
    const viewer = new ViewerPage(page);
    await viewer.root.waitFor();
    expect(await viewer.pageIndicator.textContent()).toBe('Page 1 / 4');
    expect(await viewer.rowsPerPage()).toEqual([10, 10, 10, 5]);
    await viewer.sheet.getByText('TOTAL (35)').waitFor();
    await viewer.orientation('portrait').click();
    await expect.poll(() => viewer.pageIndicator.textContent()).toBe('Page 1 / 3');
    expect(await viewer.fitWidth.getAttribute('aria-pressed')).toBe('true');
    expect(await viewer.sheet.getAttribute('data-orientation')).toBe('portrait');
    expect(await viewer.rowsPerPage()).toEqual([16, 16, 3]);
    const stored = await page.evaluate(() => localStorage.getItem('korvel-doc-orientation-v1'));
    expect(JSON.parse(stored ?? '{}')).toMatchObject({ liste: 'portrait', derniere: 'portrait' });
  });

  it('seven "−" presses from 100 % reach 20 %, and the next one stays there', async () => {
    const viewer = new ViewerPage(page);
    await viewer.orientation('portrait').click();
    await expect.poll(() => viewer.zoom.textContent()).toBe('100 %');
    const seen: (string | null)[] = [];
    for (let press = 0; press < 8; press += 1) {
      await viewer.zoomOut.click();
      seen.push(await viewer.zoom.textContent());
    }
    expect(seen).toEqual(['88 %', '76 %', '64 %', '52 %', '40 %', '28 %', '20 %', '20 %']);
    expect(await viewer.fitWidth.getAttribute('aria-pressed')).toBe('false');
  });

  it('Escape closes the viewer', async () => {
    await page.keyboard.press('Escape');
    await new ViewerPage(page).root.waitFor({ state: 'detached' });
  });

  it('the blank entry sheet is saved through the host into the documents folder', async () => {
    await page.getByTestId('fiche-vierge-module3').click();
    await expect.poll(() => messageOf(page), { timeout: 30_000 }).toContain('Fichier enregistré dans : ');
    const path = (await messageOf(page))?.match(
      /Fichier enregistré dans : (.*fiche-vierge-module3-portrait\.pdf)/,
    )?.[1];
    expect(path && existsSync(path)).toBe(true);
    expect(path?.startsWith(host.documentsDir)).toBe(true);
    const text = execFileSync('pdftotext', ['-raw', path ?? '', '-'], { encoding: 'utf8' });
    expect(text).toContain('Réf. app');
  });

  it('prints the record sheet through an HTML page where < and & stay literal', async () => {
    const list = await openModule(page, 'module3');
    await list.openRecord(HOSTILE_CLIENT);
    await page.getByTestId('imprimer-module3').click();
    const frame = page.frameLocator('[data-testid="cadre-impression-a4"]');
    await frame.locator('td', { hasText: HOSTILE_CLIENT }).waitFor({ state: 'attached', timeout: 30_000 });
    expect(await frame.locator('script').count()).toBe(0);
    await expect
      .poll(() => messageOf(page))
      .toBe("Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))");
  });
});

describe('documents without the desktop host', () => {
  let page: Page;
  let scripts: string[];
  windowForBlock(
    () =>
      signedInWindow(browser, host.url, OWNER, {
        viewport: viewports.desktop,
        locale: 'fr-FR',
        // The page then runs as in a collaborator's browser: no bridge to the host's commands.
        beforeLoad: async (opened) => {
          scripts = scriptsOf(opened);
          await opened.addInitScript(() =>
            Object.defineProperty(window, 'quaivexHote', { value: undefined, configurable: false }),
          );
        },
      }),
    (opened) => ({ page } = opened),
  );

  it('starts without the PDF engine, then an export downloads the file and says so', async () => {
    expect(scripts.length).toBeGreaterThan(0);
    expect(scripts.filter((url) => /pdfmake|vfs_fonts|pdfWorker/.test(url))).toEqual([]);
    await seedInvoices(page, 3);
    const list = await openModule(page, 'module3');
    await list.openRecord('FAC-2026-002');
    const download = page.waitForEvent('download', { timeout: 60_000 });
    await page.getByTestId('pdf-module3').click();
    const file = await download;
    const name = file.suggestedFilename();
    expect(name).toMatch(/^module3-portrait-\d+\.pdf$/);
    await expect.poll(() => messageOf(page)).toBe(`Fichier « ${name} » téléchargé. (Portrait (A4 vertical))`);
    const saved = join(host.documentsDir, '..', name);
    await file.saveAs(saved);
    expect(execFileSync('pdfinfo', [saved], { encoding: 'utf8' })).toMatch(/Pages:\s+1\n/);
    expect(scripts.some((url) => /pdfWorker/.test(url))).toBe(true);
  });
});
