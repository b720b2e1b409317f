import { existsSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ownerWindow } from '../support/pages/shell';
import type { ShellPage } from '../support/pages/shell';
import { readStoredAll, readStoredEntry } from '../support/pages/storage';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

const PHRASE = 'quai nord 2026';
const TABLES = [
  'dossiers_transit',
  'baremes_transit',
  'factures_transit',
  'repertoire_transit',
  'caisse_transit',
];

async function tables(page: Page): Promise<unknown[][]> {
  return Promise.all(TABLES.map((table) => readStoredAll(page, table)));
}

describe('encrypted backup through the settings screen', () => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.desktop),
    (opened) => ({ page, shell } = opened),
  );
  let savedPath = '';
  let backedUp: unknown[][] = [];
  let organisation = '';

  const dialog = () => page.getByTestId('modal-sauvegarde');
  const message = () => page.getByTestId('message-parametres');

  it('refuses a short passphrase, then saves the file into the host’s documents folder', async () => {
    await page.getByTestId('charger-exemples-accueil').click();
    await page.getByTestId('kpi-total-fiches').filter({ hasText: /^15$/ }).waitFor();
    await shell.goTo('desktop', 'parametres');
    backedUp = await tables(page);
    organisation = await page.getByTestId('param-nom-org').inputValue();

    await page.getByTestId('btn-exporter-sauvegarde').click();
    await expect(dialog().getByRole('heading').textContent()).resolves.toBe(
      'Exporter une sauvegarde chiffrée',
    );
    const input = page.getByTestId('input-phrase-sauvegarde');
    expect(await input.getAttribute('type')).toBe('password');
    await input.fill('cinq5');
    await page.getByTestId('confirmer-sauvegarde').click();
    await dialog().getByText('La phrase secrète doit contenir au moins 6 caractères.').waitFor();
    await input.fill(PHRASE);
    expect(await dialog().getByRole('alert').count()).toBe(0);
    await page.getByTestId('confirmer-sauvegarde').click();

    await message()
      .filter({ hasText: 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ' })
      .waitFor();
    expect(await dialog().count()).toBe(0);
    const text = (await message().locator('span').textContent()) ?? '';
    savedPath = text.slice(text.indexOf(' : ') + 3);
    expect(savedPath.startsWith(host.documentsDir)).toBe(true);
    expect(savedPath).toMatch(/\/qvx-sauvegarde-\d{13}\.korvel\.json$/);
    expect(existsSync(savedPath)).toBe(true);
  });

  it('restores the file over changed data; a wrong passphrase and Back change nothing', async () => {
    await page.getByTestId('param-nom-org').fill('Nom changé après la sauvegarde');
    await page.getByTestId('btn-sauver-structure').click();
    await message().filter({ hasText: 'Identité et préférences documentaires enregistrées.' }).waitFor();
    await page.getByTestId('btn-effacer-exemples').click();
    await message().filter({ hasText: '15 exemples supprimés' }).waitFor();
    const changed = await tables(page);

    const chooser = page.getByTestId('input-btn-restaurer-sauvegarde');
    await chooser.setInputFiles(savedPath);
    await expect(dialog().getByRole('heading').textContent()).resolves.toBe(
      'Restaurer une sauvegarde chiffrée',
    );
    await page.getByTestId('input-phrase-sauvegarde').fill('pas la bonne');
    await page.getByTestId('confirmer-sauvegarde').click();
    await dialog().getByText('Phrase secrète incorrecte ou fichier de sauvegarde invalide.').waitFor();
    expect(await tables(page)).toEqual(changed);

    await shell.back();
    await dialog().waitFor({ state: 'detached' });
    expect(await page.getByTestId('ecran-parametres').count()).toBe(1);

    // The same file again: the chooser was reset after the first choice.
    await chooser.setInputFiles(savedPath);
    await page.getByTestId('input-phrase-sauvegarde').fill(PHRASE);
    await page.getByTestId('confirmer-sauvegarde').click();
    await message().filter({ hasText: 'Sauvegarde restaurée : 5 module(s), 15 fiche(s).' }).waitFor();
    expect(await dialog().count()).toBe(0);

    expect(await tables(page)).toEqual(backedUp);
    expect(await page.getByTestId('param-nom-org').inputValue()).toBe(organisation);
    expect(await readStoredEntry(page, 'parametres', 'structure')).toMatchObject({
      valeur: { nomOrganisme: organisation },
    });
    await shell.goTo('desktop', 'accueil');
    expect(await page.getByTestId('kpi-total-fiches').textContent()).toBe('15');
  });
});
