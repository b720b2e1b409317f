import { existsSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ownerWindow } from '../support/pages/shell';
import { putStored, readStoredAll, readStoredEntry } from '../support/pages/storage';

// Two owner installations, each a headless host with fresh data and documents folders; packages go
// from one to the other as files, the way an office carries them on a USB key.
let first: RunningHost;
let second: RunningHost;
let browser: Browser;
hostForFile((started) => (first = started));
hostForFile((started) => (second = started));
browserForFile((started) => (browser = started));

const DOSSIERS = 'dossiers_transit';

interface Dossier {
  id: string;
  version_enregistrement: number;
  navire: string;
  [cle: string]: unknown;
}

interface JournalRow {
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
}

async function openTeamScreen(page: Page): Promise<void> {
  await page.getByTestId('nav-equipe').click();
  await page.getByTestId('ecran-equipe').waitFor();
}

function teamMessage(page: Page, text: string) {
  return page.getByTestId('message-equipe').filter({ hasText: text });
}

function messageText(page: Page): Promise<string> {
  return page.evaluate(() => document.querySelector('[data-testid="message-equipe"]')?.textContent ?? '');
}

/** Exports a package on the page and returns the path the host saved it under. */
async function exportPackage(page: Page, host: RunningHost): Promise<string> {
  const previous = await messageText(page);
  await page.getByTestId('btn-exporter-paquet-sync').click();
  // Each package has its own instant in its name, so the new message differs from any earlier one.
  await page.waitForFunction((before) => {
    const text = document.querySelector('[data-testid="message-equipe"]')?.textContent ?? '';
    return text !== before && text.startsWith('Paquet de synchronisation exporté');
  }, previous);
  const text = await messageText(page);
  const saved = 'Fichier enregistré dans : ';
  const path = text.slice(text.indexOf(saved) + saved.length);
  expect(path.startsWith(host.documentsDir)).toBe(true);
  expect(path).toMatch(/\/sync-qvx-\d{13}\.json$/);
  expect(existsSync(path)).toBe(true);
  return path;
}

async function importPackage(page: Page, file: string | { name: string; mimeType: string; buffer: Buffer }) {
  await page.getByTestId('input-importer-paquet-sync').setInputFiles(file);
}

/** Stores a new version of a record as an edit on that device would have. */
async function edit(page: Page, id: string, navire: string): Promise<void> {
  const stored = (await readStoredEntry(page, DOSSIERS, id)) as Dossier;
  await putStored(page, DOSSIERS, [
    {
      ...stored,
      navire,
      version_enregistrement: stored.version_enregistrement + 1,
      op_uuid: crypto.randomUUID(),
      modifie_le: new Date().toISOString(),
    },
  ]);
}

describe('synchronisation packages between two owner installations', () => {
  let a: Page;
  let b: Page;
  windowForBlock(
    () => ownerWindow(browser, first.url, viewports.desktop),
    (opened) => (a = opened.page),
  );
  windowForBlock(
    () => ownerWindow(browser, second.url, viewports.desktop),
    (opened) => (b = opened.page),
  );

  it('exports the records of one device and adds them on the other', async () => {
    await a.getByTestId('charger-exemples-accueil').click();
    await a.getByTestId('kpi-total-fiches').filter({ hasText: /^15$/ }).waitFor();
    await openTeamScreen(a);
    const path = await exportPackage(a, first);
    await expect(teamMessage(a, 'incluant 0 suppression(s)').count()).resolves.toBe(1);

    await openTeamScreen(b);
    await importPackage(b, path);
    await teamMessage(
      b,
      'Synchronisation : 15 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
    ).waitFor();
    expect(await readStoredAll(b, DOSSIERS)).toEqual(await readStoredAll(a, DOSSIERS));

    // The same file again adds nothing.
    await importPackage(b, path);
    await teamMessage(
      b,
      'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
    ).waitFor();
  });

  it('settles records edited on both devices, one each way, and journals the decisions', async () => {
    await edit(a, 'ex-module1-1', 'MSC Abidjan (A)');
    await edit(a, 'ex-module1-2', 'CMA Pointe-Noire (A)');
    await edit(b, 'ex-module1-1', 'MSC Abidjan (B)');
    await edit(b, 'ex-module1-2', 'CMA Pointe-Noire (B)');
    const path = await exportPackage(a, first);

    await importPackage(b, path);
    await teamMessage(
      b,
      'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 2 conflit(s) à arbitrer.',
    ).waitFor();
    const dialog = b.getByTestId('modal-conflits-sync');
    await dialog.getByText('Conflit de synchronisation (2 restants)').waitFor();
    await dialog.getByText('Conflit paquet local (.json)').waitFor();
    await dialog.getByText('MSC Abidjan (B)').waitFor();
    await dialog.getByText('MSC Abidjan (A)').waitFor();

    await b.getByTestId('conflit-garder-local').click();
    await teamMessage(b, 'Conflit résolu sur ex-module1 (version locale conservée).').waitFor();
    await dialog.getByText('Conflit de synchronisation (1 restant)').waitFor();
    await b.getByTestId('conflit-prendre-distant').click();
    await teamMessage(b, 'Conflit résolu sur ex-module1 (version distante appliquée).').waitFor();
    await dialog.waitFor({ state: 'detached' });

    const kept = (await readStoredEntry(b, DOSSIERS, 'ex-module1-1')) as Dossier;
    const taken = (await readStoredEntry(b, DOSSIERS, 'ex-module1-2')) as Dossier;
    expect([kept.navire, kept.version_enregistrement]).toEqual(['MSC Abidjan (B)', 3]);
    expect([taken.navire, taken.version_enregistrement]).toEqual(['CMA Pointe-Noire (A)', 3]);
    const journal = (await readStoredAll(b, 'journal')) as JournalRow[];
    expect(journal.filter((entry) => entry.action.startsWith('CONFLIT_RESOLU_'))).toEqual(
      expect.arrayContaining([
        expect.objectContaining({
          action: 'CONFLIT_RESOLU_LOCAL',
          cible: 'dossiers_transit:ex-module1-1',
          details: 'version=3',
        }),
        expect.objectContaining({
          action: 'CONFLIT_RESOLU_DISTANT',
          cible: 'dossiers_transit:ex-module1-2',
          details: 'version=3',
        }),
      ]),
    );

    // The settled versions are above both: the first device takes them as plain updates.
    const back = await exportPackage(b, second);
    await importPackage(a, back);
    await teamMessage(
      a,
      'Synchronisation : 0 ajouté(s), 2 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
    ).waitFor();
    expect(((await readStoredEntry(a, DOSSIERS, 'ex-module1-1')) as Dossier).navire).toBe('MSC Abidjan (B)');
  });

  it('says so when the chosen file is not a package', async () => {
    await importPackage(b, {
      name: 'sync-qvx-1.json',
      mimeType: 'application/json',
      buffer: Buffer.from('{"tables": '),
    });
    await teamMessage(b, 'Fichier de synchronisation invalide.').waitFor();
  });
});
