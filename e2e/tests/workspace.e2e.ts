import type { Browser, Page, ViewportSize } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ConnexionPage, lockButton } from '../support/pages/connexion';
import { ModuleListPage, openModule } from '../support/pages/moduleList';
import { RecordViewPage } from '../support/pages/recordView';
import { seedAccount } from '../support/pages/shell';
import { clearStores, putStored, readStoredAll } from '../support/pages/storage';
import { signedInWindow, type AppWindow } from '../support/window';

const OWNER = { identifiant: 'gerant', pin: '482915' };
const READER = { identifiant: 'lecteur1', pin: '731904' };

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

function openApp(viewport: ViewportSize): Promise<AppWindow> {
  return signedInWindow(browser, host.url, OWNER, { viewport, locale: 'fr-FR' });
}

/** Puts the samples back as they are after a first load: three per module, nothing else. */
async function resetToSamples(page: Page): Promise<void> {
  await clearStores(page, [
    'dossiers_transit',
    'baremes_transit',
    'factures_transit',
    'repertoire_transit',
    'caisse_transit',
  ]);
  await page.evaluate(() => localStorage.removeItem('korvel-table-align-v1'));
  await page.reload();
  await page.getByTestId('charger-exemples-accueil').click();
  await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
}

/** Signs the window out and in again as this account. */
async function switchAccount(page: Page, account: { identifiant: string; pin: string }): Promise<void> {
  await lockButton(page).click();
  const connexion = new ConnexionPage(page);
  await connexion.waitUntilShown();
  await connexion.signInAs(account);
  await lockButton(page).waitFor();
}

describe('module list on the desktop', () => {
  let page: Page;
  windowForBlock(
    () => openApp(viewports.desktop),
    (opened) => ({ page } = opened),
  );

  it('deletes three selected records, two of them hidden by the search, in one journal entry', async () => {
    await resetToSamples(page);
    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBe(3);
    await expect.poll(() => list.countLine.textContent()).toBe('3 éléments (exemples)');

    for (const reference of ['KTX-2026-001', 'KTX-2026-002', 'KTX-2026-003']) {
      await list.rowCheckbox(list.row(reference)).check();
    }
    await list.search.fill('etoile');
    await expect.poll(() => list.rows.count()).toBe(1);
    await expect.poll(() => list.row('KTX-2026-001').count()).toBe(1);

    const journalBefore = (await readStoredAll(page, 'journal')).length;
    await list.selectionDeleteButton().click();
    const dialog = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await expect.poll(() => dialog.textContent()).toContain('3 élément(s) sélectionné(s)');
    expect(await list.selectionDeleteButton().textContent()).toBe('Supprimer (3)');
    await list.confirmDelete.click();

    await expect.poll(() => list.message.textContent()).toContain('3 élément(s) supprimé(s) définitivement.');
    expect(await readStoredAll(page, 'dossiers_transit')).toEqual([]);
    const journal = (await readStoredAll(page, 'journal')) as {
      action: string;
      cible: string;
      details: string;
    }[];
    const added = journal.length - journalBefore;
    expect(added).toBe(1);
    expect(journal.filter((entry) => entry.action === 'SUPPRESSION_GROUPEE')).toEqual([
      expect.objectContaining({ cible: 'dossiers_transit', details: 'nb=3', utilisateur: OWNER.identifiant }),
    ]);
    await list.search.fill('');
  });

  it('shows the record view of a sample and comes back to the list', async () => {
    await resetToSamples(page);
    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBe(3);
    await list.openRecord('KTX-2026-001');

    const view = new RecordViewPage(page, 'module1');
    await view.root.waitFor();
    expect(await view.heading.textContent()).toBe('Fiche Dossier transit — KTX-2026-001');
    expect(await view.root.textContent()).toContain('Version 1');
    expect(await view.value('Valeur CAF').textContent()).toBe('18 500 000 FCFA');
    expect(await view.value('Client importateur').textContent()).toBe(
      'Société Étoile Import-Export (Électroménager)',
    );
    expect(await view.root.locator('.korvel-fiche-entete .korvel-badge').textContent()).toBe(
      'Déclaration SYDONIA déposée',
    );
    expect(await view.deleteButton.isVisible()).toBe(true);
    expect(await view.editButton.isVisible()).toBe(true);
    expect(await page.getByTestId('orientation-fiche-selecteur').isVisible()).toBe(true);

    await view.backToList.click();
    await expect.poll(() => list.rows.count()).toBe(3);
  });

  it('"Confort" without a target sets the global density of the module', async () => {
    await resetToSamples(page);
    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBe(3);
    await list.search.fill('aucun dossier ne contient ceci');
    await list.alignmentTool.click();
    expect(await list.alignmentTool.getAttribute('aria-pressed')).toBe('true');
    await list.search.fill('');
    await list.alignmentBar.waitFor();
    expect(await page.getByTestId('align-cible-label').textContent()).toBe(
      'Cliquez sur une cellule du tableau',
    );
    expect(await page.getByTestId('align-h-right').isDisabled()).toBe(true);

    await page.getByTestId('align-pad-confort').click();
    await expect.poll(() => list.cellPaddings(4)).toEqual(['14px 16px', '14px 16px', '14px 16px']);
    expect(await list.alignmentTool.textContent()).toBe('Alignement (1)');
    const stored = await page.evaluate(() =>
      JSON.parse(localStorage.getItem('korvel-table-align-v1') ?? 'null'),
    );
    expect(stored).toEqual({ module1: { densiteGlobale: 'confort', colonnes: {}, cellules: {} } });

    await page.getByTestId('align-reset').click();
    await expect.poll(() => list.cellPaddings(4)).toEqual(['10px 12px', '10px 12px', '10px 12px']);
    expect(await list.alignmentTool.textContent()).toBe('Alignement');
    await list.alignmentTool.click();
  });

  it('a reader sees no add, edit or delete control and the read-only mark', async () => {
    await resetToSamples(page);
    await seedAccount(page, READER.identifiant, 'lecteur', READER.pin);
    await page.reload();
    await switchAccount(page, READER);

    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBe(3);
    expect(await list.countLine.textContent()).toBe('3 éléments (exemples) · Lecture seule');
    expect(await list.addButton.count()).toBe(0);
    expect(await page.getByTestId('modifier-ligne-module1').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Importer CSV' }).count()).toBe(0);
    await list.headerCheckbox.check();
    expect(await list.selectionDeleteButton().count()).toBe(0);

    await list.openRecord('KTX-2026-002');
    const view = new RecordViewPage(page, 'module1');
    await view.root.waitFor();
    expect(await view.deleteButton.count()).toBe(0);
    expect(await view.editButton.count()).toBe(0);

    await switchAccount(page, OWNER);
  });
});

describe('module list on a phone', () => {
  let page: Page;
  windowForBlock(
    () => openApp(viewports.phone),
    (opened) => ({ page } = opened),
  );

  it('shows the three phone columns of the directory and no total row', async () => {
    await resetToSamples(page);
    const list = await openModule(page, 'module4');
    await expect.poll(() => list.rows.count()).toBe(3);
    expect(await list.table.getAttribute('data-mobile-table')).toBe('1');
    expect(await list.headers().allTextContents()).toEqual([
      '',
      'Code fiche',
      'Nom / Raison ▲',
      'Relation',
      '⋮',
    ]);
    expect(await list.totalRow.count()).toBe(0);
  });

  it('sums the phone amounts of the import files in the total row, opens a row from its action sheet and deletes another from it', async () => {
    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBe(3);
    expect(await list.headers().allTextContents()).toEqual(['', 'Réf.', 'Date ▼', 'Valeur CAF', '⋮']);
    expect(await list.totalRow.textContent()).toBe('Total (3)25 150 000 FCFA');

    await list.row('KTX-2026-002').getByTestId('btn-actions-ligne-module1').click();
    const sheet = page.getByTestId('menu-actions-ligne-module1');
    expect(await sheet.getAttribute('aria-label')).toBe('Actions — KTX-2026-002');
    await sheet.getByTestId('action-ouvrir-module1').click();
    const view = new RecordViewPage(page, 'module1');
    await view.root.waitFor();
    expect(await view.contextBar.textContent()).toContain('Fiche · Dossier transit');
    await page.getByTestId('btn-fermer-vue-module').click();
    await expect.poll(() => list.rows.count()).toBe(3);

    await list.row('KTX-2026-003').getByTestId('btn-actions-ligne-module1').click();
    await sheet.getByRole('button', { name: 'Supprimer', exact: true }).click();
    expect(await sheet.count()).toBe(0);
    const dialog = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await expect
      .poll(() => dialog.textContent())
      .toContain('Voulez-vous supprimer définitivement KTX-2026-003 ?');
    await list.confirmDelete.click();
    await expect.poll(() => list.rows.count()).toBe(2);
    expect(await list.message.textContent()).toContain('1 élément(s) supprimé(s) définitivement.');
  });
});

/** Import files DOS-01 … DOS-nn, modified one minute apart, DOS-01 the most recent. */
function importFiles(count: number): Record<string, unknown>[] {
  return Array.from({ length: count }, (_, index) => {
    const number = String(index + 1).padStart(2, '0');
    const instant = new Date(Date.UTC(2026, 10, 30, 12, 0) - index * 60_000).toISOString();
    return {
      id: `dos-${number}`,
      op_uuid: `op-dos-${number}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
      numero_dossier: `DOS-${number}`,
      date_arrivee: '30/11/2026',
      valeur_caf: 1000 * (index + 1),
    };
  });
}

describe('module list reloads on a phone', () => {
  let page: Page;
  windowForBlock(
    () => openApp(viewports.phone),
    (opened) => ({ page } = opened),
  );

  it('a deletion reloads the list behind the loading card and keeps its scroll position', async () => {
    await resetToSamples(page);
    await putStored(page, 'dossiers_transit', importFiles(40));
    const list = await openModule(page, 'module1');
    await expect.poll(() => list.rows.count()).toBeGreaterThan(0);
    // The remembered place is put back once the whole table is in: scroll only after that.
    await expect.poll(() => page.locator('.korvel-kpi-valeur', { hasText: '…' }).count()).toBe(0);
    await page.evaluate(() => window.scrollTo(0, 700));
    await expect.poll(() => page.evaluate(() => window.scrollY)).toBe(700);
    const referenceAt400 = () =>
      page.evaluate(() => document.elementFromPoint(100, 400)?.closest('tr')?.children[1]?.textContent ?? '');
    const reference = await referenceAt400();
    expect(reference).toMatch(/^DOS-\d\d$/);
    const next = `DOS-${String(Number(reference.slice(4)) + 1).padStart(2, '0')}`;
    const target = list.row(reference);

    await page.evaluate(() => {
      const watched = window as Window & { chargementVu?: boolean };
      watched.chargementVu = false;
      new MutationObserver(() => {
        if (document.body.textContent?.includes('Chargement des données locales...'))
          watched.chargementVu = true;
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    await target.getByTestId('btn-actions-ligne-module1').click();
    await page
      .getByTestId('menu-actions-ligne-module1')
      .getByRole('button', { name: 'Supprimer', exact: true })
      .click();
    await list.confirmDelete.click();
    await expect.poll(() => list.message.textContent()).toContain('1 élément(s) supprimé(s) définitivement.');
    await expect.poll(() => list.row(reference).count()).toBe(0);
    expect(await page.evaluate(() => (window as Window & { chargementVu?: boolean }).chargementVu)).toBe(
      true,
    );
    // The row under the deleted one took its place: the list did not move under the user's eyes. Rows
    // below the first screen come with the rest of the table, after the first rows are painted.
    await expect.poll(referenceAt400, { timeout: 10_000 }).toBe(next);
    expect(await page.evaluate(() => window.scrollY)).toBeGreaterThanOrEqual(700);
  });
});

describe('module workspace on a tablet', () => {
  let page: Page;
  windowForBlock(
    () => openApp(viewports.tablet),
    (opened) => ({ page } = opened),
  );

  it("the shell's Back leaves the record view for the list before leaving the module", async () => {
    await resetToSamples(page);
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId('drawer-module2').click();
    const list = new ModuleListPage(page, 'module2');
    await expect.poll(() => list.rows.count()).toBe(3);
    await list.rows.first().getByRole('button', { name: 'Ouvrir', exact: true }).click();
    const view = new RecordViewPage(page, 'module2');
    await view.root.waitFor();

    await page.getByTestId('btn-retour-header').click();
    await expect.poll(() => list.rows.count()).toBe(3);
    expect(await view.root.count()).toBe(0);

    await page.getByTestId('btn-retour-header').click();
    await list.root.waitFor({ state: 'detached' });
  });
});
