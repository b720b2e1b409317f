import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { putStored, readStoredAll } from '../support/pages/storage';
import { ownerWindow, ShellPage } from '../support/pages/shell';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

const PHONE_KEY = 'korvel-form-affichage-android';
// A one-pixel picture, enough for the import to store and preview.
const PIXEL_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

function storedJson(page: Page, key: string): Promise<unknown> {
  return page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null') as unknown, key);
}

describe('form display preferences on a phone', () => {
  it.each([
    ['44 / 8 left from the desktop defaults is rewritten to 40 / 2', 44, 8, '40px', '2px', 'Hauteur (40 dp)'],
    ['46 / 8 chosen on purpose is kept', 46, 8, '46px', '8px', 'Hauteur (46 dp)'],
  ])('%s', async (_label, hauteur, ecart, height, gap, sliderLabel) => {
    const { context, page, shell } = await ownerWindow(browser, host.url, viewports.phone, (assistantPage) =>
      assistantPage.evaluate(([key, value]) => localStorage.setItem(key, value), [
        PHONE_KEY,
        JSON.stringify({ hauteurChampPx: hauteur, espacementLibellePx: ecart }),
      ] as const),
    );
    expect(await shell.rootVariable('--korvel-field-height')).toBe(height);
    expect(await shell.rootVariable('--korvel-label-gap')).toBe(gap);
    expect(await storedJson(page, PHONE_KEY)).toMatchObject({
      hauteurChampPx: Number.parseInt(height),
      espacementLibellePx: Number.parseInt(gap),
      versionSchema: 2,
    });
    await shell.goTo('phone', 'parametres');
    await expect(page.locator('label[for="slider-hauteur"]').textContent()).resolves.toBe(sliderLabel);
    await context.close();
  });

  it('keeps desktop and phone values apart when the window is narrowed and widened', async () => {
    const { context, page, shell } = await ownerWindow(browser, host.url, viewports.desktop);
    await shell.goTo('desktop', 'parametres');
    const slider = page.getByTestId('slider-hauteur-champs');
    await slider.focus();
    for (let i = 0; i < 6; i += 1) await slider.press('ArrowRight');
    expect(await shell.rootVariable('--korvel-field-height')).toBe('50px');
    await expect(page.locator('label[for="slider-hauteur"]').textContent()).resolves.toBe('Hauteur (50 px)');

    await page.setViewportSize(viewports.phone);
    await page.waitForFunction(
      () => document.documentElement.style.getPropertyValue('--korvel-field-height') === '40px',
    );
    await expect(page.locator('label[for="slider-hauteur"]').textContent()).resolves.toBe('Hauteur (40 dp)');
    await expect(page.getByTestId('btn-reset-reglages-form').textContent()).resolves.toBe(
      'Rétablir par défaut (40 dp / 2 dp)',
    );

    await page.setViewportSize(viewports.desktop);
    await page.waitForFunction(
      () => document.documentElement.style.getPropertyValue('--korvel-field-height') === '50px',
    );
    await page.getByTestId('btn-reset-reglages-form').click();
    expect(await shell.rootVariable('--korvel-field-height')).toBe('44px');
    await context.close();
  });
});

describe('samples, settings messages and the audit journal', () => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.desktop),
    (opened) => ({ page, shell } = opened),
  );

  it('loads the samples from the dashboard, after which the offer disappears', async () => {
    const offer = page.getByTestId('charger-exemples-accueil');
    await expect(offer.textContent()).resolves.toBe('Charger des exemples (5 modules)');
    await offer.click();
    await page.getByTestId('kpi-total-fiches').filter({ hasText: /^15$/ }).waitFor();
    expect(await offer.count()).toBe(0);
    expect(await page.getByTestId('compte-module3').textContent()).toBe('3');
  });

  it('reports the samples cleared from the settings screen and keeps the message across screens', async () => {
    await shell.goTo('desktop', 'parametres');
    await page.getByTestId('btn-effacer-exemples').click();
    const message = page.getByTestId('message-parametres');
    await message
      .filter({ hasText: '15 exemples supprimés (vos fiches réelles sont préservées).' })
      .waitFor();
    await shell.goTo('desktop', 'aide');
    await shell.goTo('desktop', 'parametres');
    expect(await message.textContent()).toContain(
      '15 exemples supprimés (vos fiches réelles sont préservées).',
    );
    await message.getByRole('button', { name: 'Fermer' }).click();
    expect(await message.count()).toBe(0);
    await page.getByTestId('btn-generer-exemples').click();
    await message.filter({ hasText: '15 exemples créés.' }).waitFor();
  });

  it('stores an orientation and reports it, then restores the recommendations', async () => {
    await page.getByTestId('param-orientation-fiche-landscape').click();
    const message = page.getByTestId('message-parametres');
    await message
      .filter({ hasText: 'Orientation des fiches individuelles enregistrée : Paysage.' })
      .waitFor();
    expect(
      await page.evaluate(() => JSON.parse(localStorage.getItem('korvel-doc-orientation-v1') ?? '{}')),
    ).toMatchObject({
      fiche: 'landscape',
      derniere: 'landscape',
    });
    await page.getByTestId('btn-reset-orientation').click();
    await message
      .filter({
        hasText:
          'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).',
      })
      .waitFor();
    expect(await page.getByTestId('param-orientation-fiche-portrait').getAttribute('aria-checked')).toBe(
      'true',
    );
  });

  it('saves the identity, which the dashboard title shows', async () => {
    await page.getByTestId('param-nom-org').fill('Transit Maritime du Pool');
    await page.getByTestId('btn-sauver-structure').click();
    await page
      .getByTestId('message-parametres')
      .filter({ hasText: 'Identité et préférences documentaires enregistrées.' })
      .waitFor();
    await shell.goTo('desktop', 'accueil');
    await expect(page.getByRole('heading', { level: 1 }).textContent()).resolves.toBe(
      'Tableau de bord — Transit Maritime du Pool',
    );
  });

  it.each([
    ['logoDataUrl', 'Enter'],
    ['signatureDataUrl', 'Space'],
    ['cachetDataUrl', 'Enter'],
  ])('imports the %s picture from the keyboard (%s)', async (champ, key) => {
    await shell.goTo('desktop', 'parametres');
    const button = page.getByTestId(`importer-${champ}`);
    await button.focus();
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe(
      `importer-${champ}`,
    );
    // Pressed on the button itself: the screen may still move the focus as it settles.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button.press(key)]);
    await chooser.setFiles({ name: 'visuel.png', mimeType: 'image/png', buffer: PIXEL_PNG });
    await page
      .getByTestId(`visuel-${champ}`)
      .locator('.korvel-visuel-apercu img[src^="data:image/png"]')
      .waitFor();
    expect(await page.getByTestId('message-parametres').textContent()).toContain(
      'Visuel importé et activé pour vos documents A4.',
    );
  });

  it('verifies the whole chain and keeps the result across visits', async () => {
    await shell.goTo('desktop', 'journal');
    const total = (await readStoredAll(page, 'journal')).length;
    expect(total).toBeGreaterThanOrEqual(5);
    const rows = page.getByTestId('table-journal').locator('tbody tr');
    // The screen reads the journal after it shows: wait for every entry rather than count the first frame.
    await expect.poll(() => rows.count()).toBe(total);
    await expect(rows.first().locator('td').nth(2).textContent()).resolves.toBe('MAJ_PARAMETRES');
    expect(await rows.first().locator('td').first().textContent()).toMatch(
      /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/,
    );
    expect(await rows.first().locator('td').last().textContent()).toMatch(/^[0-9a-f]{12}$/);

    await page.getByTestId('btn-verifier-journal').click();
    const result = page.getByTestId('resultat-journal');
    await result.filter({ hasText: `Chaîne SHA-256 intacte (${total} entrées).` }).waitFor();
    await shell.goTo('desktop', 'aide');
    await shell.goTo('desktop', 'journal');
    expect(await result.textContent()).toBe(`Chaîne SHA-256 intacte (${total} entrées).`);
  });

  it('points at the altered entry once the journal has been tampered with', async () => {
    const index = 1;
    const ordered = (
      (await readStoredAll(page, 'journal')) as { id: string; horodatage: string; details: string }[]
    ).sort((a, b) =>
      a.horodatage === b.horodatage ? (a.id < b.id ? -1 : 1) : a.horodatage < b.horodatage ? -1 : 1,
    );
    await putStored(page, 'journal', [{ ...ordered[index], details: `${ordered[index]!.details}x` }]);
    await page.getByTestId('btn-verifier-journal').click();
    await page
      .getByTestId('resultat-journal')
      .filter({ hasText: `Anomalie détectée à l'index ${index}.` })
      .waitFor();
  });
});

describe.each([
  ['desktop', viewports.desktop],
  ['phone', viewports.phone],
] as const)('a settings message on a %s', (name, viewport) => {
  it('shows in view under the header after a press far down the screen, leaving the button seen', async () => {
    const { context, page, shell } = await ownerWindow(browser, host.url, viewport);
    await shell.goTo(name, 'parametres');
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const button = page.getByTestId('param-orientation-vierge-landscape');
    await button.click();
    await page
      .getByTestId('message-parametres')
      .filter({ hasText: 'Orientation des fiches vierges enregistrée : Paysage.' })
      .waitFor();
    const seen = await button.evaluate((pressed) => {
      const box = document.querySelector('[data-testid="message-parametres"]')!.getBoundingClientRect();
      const header = document.querySelector('.korvel-entete')!.getBoundingClientRect();
      const own = pressed.getBoundingClientRect();
      const atCentre = document.elementFromPoint(own.left + own.width / 2, own.top + own.height / 2);
      return {
        scrolled: window.scrollY,
        messageInView: box.top >= header.bottom - 1 && box.bottom <= window.innerHeight + 1,
        buttonInView: own.top >= box.bottom - 1 && own.bottom <= window.innerHeight + 1,
        buttonUncovered: atCentre !== null && pressed.contains(atCentre),
      };
    });
    // The message box's own place, at the top of the screen, is well above what is shown.
    expect(seen.scrolled).toBeGreaterThan(400);
    expect(seen).toMatchObject({ messageInView: true, buttonInView: true, buttonUncovered: true });
    await context.close();
  });
});

describe('help and about', () => {
  it('shows the steps of a module and opens it', async () => {
    const { context, page, shell } = await ownerWindow(browser, host.url, viewports.phone);
    await shell.goTo('phone', 'aide');
    await page.getByTestId('aide-onglet-prise-en-main').getByText('Prise en main').waitFor();
    expect(await page.getByTestId('aide-onglet-prise-en-main').getAttribute('aria-selected')).toBe('true');
    await page.getByTestId('aide-onglet-module4').click();
    const card = page.getByTestId('aide-module');
    await expect(card.getByRole('heading').textContent()).resolves.toBe(
      'Module : Répertoire clients importateurs, armateurs et contacts',
    );
    expect(await card.locator('li').count()).toBe(4);
    await card.getByTestId('aide-ouvrir-module').click();
    await page.getByTestId('module-module4').waitFor();
    expect(await shell.screen()).toBe('module');

    await shell.goTo('phone', 'apropos');
    await expect(
      page.getByTestId('ecran-apropos').getByRole('heading', { level: 1 }).textContent(),
    ).resolves.toBe('À propos — Quaivex');
    expect(await page.getByTestId('ecran-apropos').textContent()).toContain('Version publique 1.0.1');
    await context.close();
  });
});
