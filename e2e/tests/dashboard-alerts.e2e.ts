import type { Browser, Page, ViewportSize } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile } from '../support/lifecycle';
import { ConnexionPage, lockButton } from '../support/pages/connexion';
import { RecordViewPage } from '../support/pages/recordView';
import { seedAccount, ShellPage } from '../support/pages/shell';
import { putStored } from '../support/pages/storage';
import { storedRecord } from '../support/storedRecord';
import { signedInWindow } from '../support/window';

const OWNER = { identifiant: 'gerant', pin: '482915' };
const READER = { identifiant: 'lecteur1', pin: '731904' };
// The last day of February of a common year: yesterday, today and two days ahead cross the month end.
const NOW = new Date(2027, 1, 28, 10, 30);

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

function dateText(offsetDays: number): string {
  const day = new Date(NOW.getFullYear(), NOW.getMonth(), NOW.getDate() + offsetDays);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(day.getDate())}/${two(day.getMonth() + 1)}/${day.getFullYear()}`;
}

function importFile(id: string, offsetDays: number, statut = 'Dossier ouvert'): Record<string, unknown> {
  return storedRecord(
    id,
    {
      numero_dossier: `DOS-${id.toUpperCase()}`,
      importateur: `Importateur ${id}`,
      date_arrivee: dateText(-10),
      valeur_caf: 1_000_000,
      date_franchise: dateText(offsetDays),
      statut,
    },
    { at: NOW },
  );
}

/** Samples, three files whose free time ends yesterday, today and in two days, and two that stay out. */
async function openWithAlerts(viewport: ViewportSize): Promise<{ page: Page; close: () => Promise<void> }> {
  const { context, page } = await signedInWindow(browser, host.url, OWNER, {
    viewport,
    locale: 'fr-FR',
    beforeLoad: (blank) => blank.clock.setFixedTime(NOW),
  });
  await page.getByTestId('charger-exemples-accueil').click();
  await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
  await putStored(page, 'dossiers_transit', [
    importFile('dans-2', 2),
    importFile('hier', -1),
    importFile('aujourdhui', 0),
    importFile('dans-4', 4),
    importFile('enleve', -1, 'BAE obtenu & Enlevé'),
  ]);
  await page.reload();
  await new ShellPage(page).waitUntilShown();
  // Files put past the store are listed once the check behind the first screen has taken them in.
  await page.getByTestId('franchise-dans-2').waitFor();
  return { page, close: () => context.close() };
}

async function franchiseRows(page: Page): Promise<[string, string][]> {
  const rows = page.getByTestId('carte-franchises').locator('[data-testid^="franchise-"]');
  return rows.evaluateAll((buttons) =>
    buttons.map((button) => [
      button.getAttribute('data-testid') ?? '',
      button.querySelector('.korvel-badge')?.textContent ?? '',
    ]),
  );
}

describe.each([
  ['desktop', viewports.desktop],
  ['phone', viewports.phone],
])('dashboard warnings on a %s', (_name, viewport) => {
  it('lists the files whose free time runs out, most urgent first, and opens one', async () => {
    const { page, close } = await openWithAlerts(viewport);
    await page.getByTestId('carte-franchises').waitFor();
    const rows = await franchiseRows(page);
    // The two open samples passed their free time in December; the third sample has left the port.
    expect(rows.slice(-3)).toEqual([
      ['franchise-hier', 'Dépassée de 1 j'],
      ['franchise-aujourdhui', "Aujourd'hui"],
      ['franchise-dans-2', 'J-2'],
    ]);
    expect(rows).toHaveLength(5);
    expect(rows.slice(0, 2).map(([, label]) => label)).toEqual(['Dépassée de 85 j', 'Dépassée de 84 j']);

    await page.getByTestId('franchise-aujourdhui').click();
    const view = new RecordViewPage(page, 'module1');
    await view.root.waitFor();
    expect(await view.heading.textContent()).toContain('DOS-AUJOURDHUI');
    await close();
  });

  it('lists who owes money and opens the invoice list searched for that client', async () => {
    const { page, close } = await openWithAlerts(viewport);
    const clients = page.getByTestId('carte-clients-a-relancer').getByTestId('client-a-relancer');
    await expect.poll(() => clients.allTextContents()).toEqual(['Société Étoile Import-Export950 000 FCFA']);
    await clients.first().click();
    const search = page.getByTestId('recherche-module3');
    await search.waitFor();
    expect(await search.inputValue()).toBe('Société Étoile Import-Export');
    await expect.poll(() => page.getByTestId('module-module3').textContent()).toContain('FAC-QVX-101');
    expect(await page.getByTestId('module-module3').textContent()).not.toContain('FAC-QVX-102');
    await close();
  });
});

describe('dashboard warnings for a reader', () => {
  it('shows both cards and leads only to reading', async () => {
    const { page, close } = await openWithAlerts(viewports.desktop);
    await seedAccount(page, READER.identifiant, 'lecteur', READER.pin);
    await page.reload();
    await lockButton(page).click();
    const connexion = new ConnexionPage(page);
    await connexion.waitUntilShown();
    await connexion.signInAs(READER);

    await page.getByTestId('carte-franchises').waitFor();
    expect(await page.getByTestId('carte-clients-a-relancer').isVisible()).toBe(true);
    const buttons = await page
      .getByTestId('accueil')
      .locator('button')
      .evaluateAll((all) => all.map((button) => button.getAttribute('data-testid') ?? button.textContent));
    for (const button of buttons) {
      expect(button).toMatch(/^(btn-guide-interactif|accueil-module\d|franchise-.+|client-a-relancer)$/);
    }
    await page.getByTestId('franchise-hier').click();
    const view = new RecordViewPage(page, 'module1');
    await view.root.waitFor();
    expect(await view.editButton.count()).toBe(0);
    expect(await view.deleteButton.count()).toBe(0);
    await close();
  });
});
