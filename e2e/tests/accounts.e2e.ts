import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { chromiumLaunchOptions, viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { AssistantPage } from '../support/pages/assistant';
import { ConnexionPage, lockButton } from '../support/pages/connexion';
import { readStoredAll, readStoredEntry } from '../support/pages/storage';
import { openWindow } from '../support/window';

const STARTUP_REASON = 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';
const MANUAL_REASON = 'Session verrouillée manuellement.';
const INACTIVITY_REASON = "Verrouillage automatique après 15 minutes d'inactivité.";
const BACKGROUND_REASON = 'Verrouillage automatique après 15 minutes en arrière-plan.';
const WRONG_PIN = 'Code PIN incorrect. Veuillez réessayer.';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

function sessionUid(page: Page): Promise<string | null> {
  return page.evaluate(() => sessionStorage.getItem('korvel-session-uid'));
}

async function expectSignedIn(page: Page): Promise<void> {
  await lockButton(page).waitFor();
  expect(await page.getByTestId('ecran-connexion').count()).toBe(0);
}

describe('owner set-up, session and sign-in in one window', () => {
  const profile = mkdtempSync(join(tmpdir(), 'quaivex-profil-'));
  let context: BrowserContext;
  let page: Page;

  // A persistent profile keeps the local store when the window is closed and opened again, as the
  // desktop window does; the per-window session does not survive.
  async function openProfileWindow(): Promise<void> {
    context = await chromium.launchPersistentContext(profile, {
      ...chromiumLaunchOptions,
      viewport: viewports.desktop,
    });
    page = context.pages()[0] ?? (await context.newPage());
    await page.goto(host.url);
  }

  beforeAll(openProfileWindow);

  afterAll(async () => {
    await context?.close();
    rmSync(profile, { recursive: true, force: true });
  });

  it('shows the assistant on first start, with the initial identifier', async () => {
    const assistant = new AssistantPage(page);
    await assistant.waitUntilShown();
    expect(await assistant.identifiant.inputValue()).toBe('proprietaire');
    expect(await assistant.pin.inputValue()).toBe('');
    expect(await assistant.pays.inputValue()).toBe('CG');
    expect(await page.getByTestId('logo-app-hdr').isVisible()).toBe(true);
  });

  it('creates the owner from step 1 and lands signed in with the initial identity', async () => {
    await new AssistantPage(page).createOwner('482913');
    await expectSignedIn(page);

    const [owner] = (await readStoredAll(page, 'comptes')) as Record<string, unknown>[];
    expect(owner).toMatchObject({
      identifiant: 'proprietaire',
      nom_complet: 'proprietaire',
      role: 'proprietaire',
    });
    expect(owner?.pin_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(JSON.stringify(owner)).not.toContain('482913');
    expect(await sessionUid(page)).toBe(owner?.id);
    expect(await readStoredEntry(page, 'parametres', 'structure')).toMatchObject({
      valeur: {
        nomOrganisme: 'Mon Entreprise',
        paysCode: 'CG',
        devise: 'FCFA',
        villeSignature: 'Brazzaville',
        signataireFonction: 'Le Directeur',
      },
    });
    const journal = (await readStoredAll(page, 'journal')) as Record<string, unknown>[];
    expect(journal.map((entry) => [entry.action, entry.cible, entry.details])).toEqual([
      ['INITIALISATION', 'appareil_maitre', 'Mon Entreprise'],
    ]);
    expect(await page.evaluate(() => localStorage.getItem('korvel-assistant-draft-v1'))).toBeNull();
  });

  it('keeps the session over a reload', async () => {
    await page.reload();
    await expectSignedIn(page);
  });

  it('asks for the PIN in a window closed and opened again', async () => {
    await context.close();
    await openProfileWindow();
    const connexion = new ConnexionPage(page);
    await connexion.waitUntilShown();
    expect(await connexion.raison.textContent()).toBe(STARTUP_REASON);
    expect(await connexion.compte.evaluate((element) => element.tagName)).toBe('INPUT');
    expect(await connexion.compte.inputValue()).toBe('proprietaire');
    expect(await sessionUid(page)).toBeNull();
  });

  it('answers three wrong PINs with an emptied field, then lets the right one in', async () => {
    const connexion = new ConnexionPage(page);
    expect(await connexion.statut.textContent()).toBe('Saisissez vos 6 chiffres');
    await connexion.pin.pressSequentially('12a3');
    expect(await connexion.pin.inputValue()).toBe('123');
    expect(await connexion.pointsPleins.count()).toBe(3);
    expect(await connexion.statut.textContent()).toBe('3 / 6 chiffres saisis');
    await connexion.pin.fill('');
    for (const wrong of ['000000', '123456', '482914']) {
      await connexion.signIn(wrong);
      await expect.poll(() => connexion.erreur.textContent()).toBe(WRONG_PIN);
      expect(await connexion.pin.inputValue()).toBe('');
      await connexion.pin.fill('4');
      expect(await connexion.erreur.count()).toBe(0);
    }
    await connexion.pin.fill('482913');
    expect(await connexion.statut.textContent()).toBe('PIN complet — prêt à déverrouiller');
    await connexion.deverrouiller.click();
    await expectSignedIn(page);
  });

  it('locks by the padlock, and a reload then shows the start-up reason', async () => {
    await lockButton(page).click();
    const connexion = new ConnexionPage(page);
    await connexion.waitUntilShown();
    expect(await connexion.raison.textContent()).toBe(MANUAL_REASON);
    expect(await sessionUid(page)).toBeNull();
    await page.reload();
    await connexion.waitUntilShown();
    expect(await connexion.raison.textContent()).toBe(STARTUP_REASON);
    await connexion.compte.fill('PROPRIETAIRE');
    await connexion.signIn('482913');
    await expectSignedIn(page);
  });
});

describe('assistant draft and country', () => {
  let page: Page;
  windowForBlock(
    () => openWindow(browser, host.url, { viewport: viewports.phone }),
    (opened) => ({ page } = opened),
  );

  it('keeps step 2 and the typed values over a reload, but never the PIN', async () => {
    const assistant = new AssistantPage(page);
    await assistant.waitUntilShown();
    await assistant.identifiant.fill('Admin');
    await assistant.pin.fill('246810');
    await assistant.pays.selectOption('CD');
    await assistant.suivant.click();
    await assistant.nomStructure.fill('Transit Ngoma ');
    await assistant.fonction.fill('');
    expect(await page.evaluate(() => localStorage.getItem('korvel-assistant-draft-v1'))).not.toContain(
      '246810',
    );

    await page.reload();
    await assistant.nomStructure.waitFor();
    expect(await assistant.nomStructure.inputValue()).toBe('Transit Ngoma ');
    expect(await assistant.fonction.inputValue()).toBe('');
    expect(await assistant.ville.inputValue()).toBe('Brazzaville');

    await assistant.creer.click();
    expect(await assistant.erreur.textContent()).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    expect(await assistant.nomStructure.isVisible()).toBe(true);

    await assistant.precedent.click();
    expect(await assistant.identifiant.inputValue()).toBe('Admin');
    expect(await assistant.pin.inputValue()).toBe('');
    expect(await assistant.pays.inputValue()).toBe('CD');
  });

  it('creates the owner in the Democratic Republic of the Congo with the CDF currency', async () => {
    const assistant = new AssistantPage(page);
    await assistant.pin.fill('246810');
    await assistant.creer.click();
    await expectSignedIn(page);
    const stored = (await readStoredEntry(page, 'parametres', 'structure')) as {
      valeur: Record<string, unknown>;
    };
    expect(stored.valeur).toMatchObject({
      nomOrganisme: 'Transit Ngoma',
      paysCode: 'CD',
      devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
      signataireFonction: 'Le Responsable',
    });
    const [owner] = (await readStoredAll(page, 'comptes')) as Record<string, unknown>[];
    expect(owner?.identifiant).toBe('Admin');
  });
});

describe('automatic locks on a controlled clock', () => {
  let page: Page;

  const setVisibility = (state: 'hidden' | 'visible') =>
    page.evaluate((value) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => value });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
  const jumpClock = (ms: number) =>
    page.evaluate(() => Date.now()).then((now) => page.clock.setSystemTime(now + ms));

  windowForBlock(
    () =>
      openWindow(browser, host.url, {
        viewport: viewports.desktop,
        beforeLoad: (blank) => blank.clock.install(),
      }),
    (opened) => ({ page } = opened),
  );

  it('does not count the time spent in the assistant, then locks after 15 minutes without a press', async () => {
    const assistant = new AssistantPage(page);
    await assistant.waitUntilShown();
    await page.clock.runFor('20:00');
    await assistant.createOwner('135790');
    await expectSignedIn(page);

    await page.clock.runFor('14:50');
    expect(await lockButton(page).isVisible()).toBe(true);
    await page.clock.runFor('00:25');
    const connexion = new ConnexionPage(page);
    await connexion.waitUntilShown();
    expect(await connexion.raison.textContent()).toBe(INACTIVITY_REASON);
    expect(await sessionUid(page)).toBeNull();
  });

  it('counts a pointer press as activity', async () => {
    await new ConnexionPage(page).signIn('135790');
    await expectSignedIn(page);
    await page.clock.runFor('10:00');
    await page.mouse.click(600, 400);
    await page.clock.runFor('10:00');
    expect(await lockButton(page).isVisible()).toBe(true);
    await page.clock.runFor('05:15');
    await new ConnexionPage(page).waitUntilShown();
  });

  it('stays open after 10 minutes hidden and locks when shown after 20 minutes hidden', async () => {
    const connexion = new ConnexionPage(page);
    await connexion.signIn('135790');
    await expectSignedIn(page);

    await setVisibility('hidden');
    await jumpClock(10 * 60_000);
    await setVisibility('visible');
    expect(await lockButton(page).isVisible()).toBe(true);

    await setVisibility('hidden');
    await jumpClock(20 * 60_000);
    await setVisibility('visible');
    await connexion.waitUntilShown();
    expect(await connexion.raison.textContent()).toBe(BACKGROUND_REASON);
  });

  it('locks for inactivity when the periodic check ran while the window was hidden', async () => {
    const connexion = new ConnexionPage(page);
    await connexion.signIn('135790');
    await expectSignedIn(page);
    await setVisibility('hidden');
    await page.clock.runFor('20:00');
    await setVisibility('visible');
    await connexion.waitUntilShown();
    expect(await connexion.raison.textContent()).toBe(INACTIVITY_REASON);
  });
});
