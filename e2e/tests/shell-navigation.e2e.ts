import type { Browser, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ownerId, ownerWindow, seedAccount, ShellPage, switchTo } from '../support/pages/shell';
import type { SeededAccount } from '../support/pages/shell';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

const MODULES = ['module1', 'module2', 'module3', 'module4', 'module5'];

describe('entries each role sees', () => {
  let page: Page;
  let shell: ShellPage;
  const accounts: Record<string, SeededAccount> = {};
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.desktop),
    (opened) => ({ page, shell } = opened),
  );

  beforeAll(async () => {
    accounts.proprietaire = { id: await ownerId(page), identifiant: 'proprietaire', role: 'proprietaire' };
    for (const role of ['gestionnaire', 'operateur', 'lecteur'])
      accounts[role] = await seedAccount(page, role, role);
  });

  const expected: Record<string, { tools: string[]; settings: boolean }> = {
    lecteur: { tools: ['formation', 'aide', 'apropos'], settings: false },
    operateur: { tools: ['formation', 'aide', 'apropos'], settings: false },
    gestionnaire: { tools: ['journal', 'formation', 'aide', 'apropos'], settings: false },
    proprietaire: {
      tools: ['parametres', 'equipe', 'journal', 'formation', 'aide', 'apropos'],
      settings: true,
    },
  };

  it.each(Object.keys(expected))('%s: sidebar and header on a desktop', async (role) => {
    await page.setViewportSize(viewports.desktop);
    await switchTo(page, accounts[role]!.id);
    const { tools, settings } = expected[role]!;
    expect(await shell.entryIds(shell.sidebar())).toEqual([
      'nav-accueil',
      ...MODULES.map((id) => `nav-${id}`),
      ...tools.filter((tool) => tool !== 'parametres').map((tool) => `nav-${tool}`),
    ]);
    expect(await shell.settingsButton.count()).toBe(settings ? 1 : 0);
    expect(await shell.lockButton.getAttribute('title')).toBe(`Verrouiller (${accounts[role]!.identifiant})`);
  });

  it.each(Object.keys(expected))('%s: main menu on a tablet', async (role) => {
    await page.setViewportSize(viewports.tablet);
    await switchTo(page, accounts[role]!.id);
    expect(await shell.sidebar().isVisible()).toBe(true);
    await shell.menuButton.click();
    expect(await shell.menuButton.getAttribute('aria-expanded')).toBe('true');
    expect(await shell.entryIds(shell.mainMenu)).toEqual([
      'drawer-accueil',
      ...MODULES.map((id) => `drawer-${id}`),
      ...expected[role]!.tools.map((tool) => `drawer-${tool}`),
      'drawer-theme',
      'drawer-verrouiller',
    ]);
  });

  it.each(Object.keys(expected))('%s: Plus menu and bottom bar on a phone', async (role) => {
    await page.setViewportSize(viewports.phone);
    await switchTo(page, accounts[role]!.id);
    expect(await shell.sidebar().isVisible()).toBe(false);
    expect(await shell.entryIds(shell.bottomBar)).toEqual([
      'bas-module1',
      'bas-module2',
      'bas-module3',
      'btn-nav-plus',
    ]);
    await shell.plusButton.click();
    expect(await shell.entryIds(shell.plusMenu)).toEqual([
      'plus-module4',
      'plus-module5',
      'plus-accueil',
      ...expected[role]!.tools.map((tool) => `plus-${tool}`),
      'plus-theme',
      'plus-verrouiller',
    ]);
    expect(await shell.plusButton.getAttribute('class')).toContain('korvel-actif');
    await shell.plusButton.click();
    expect(await shell.plusMenu.count()).toBe(0);
  });
});

describe('history and the Back request', () => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.desktop),
    (opened) => ({ page, shell } = opened),
  );

  it('does nothing on the dashboard with an empty history', async () => {
    expect(await shell.screen()).toBe('accueil');
    await shell.back();
    expect(await shell.screen()).toBe('accueil');
    expect(await shell.historyLength()).toBe(0);
  });

  it('keeps 40 places after 41 navigations, then goes home from a place with no history', async () => {
    for (let i = 0; i < 41; i += 1) await shell.goTo('desktop', i % 2 === 0 ? 'aide' : 'apropos');
    expect(await shell.historyLength()).toBe(40);
    for (let i = 0; i < 40; i += 1) await shell.back();
    expect(await shell.historyLength()).toBe(0);
    expect(await shell.screen()).toBe('aide');
    await shell.back();
    expect(await shell.screen()).toBe('accueil');
  });

  it('opening the same module twice does not grow the history', async () => {
    await shell.goTo('desktop', 'module2');
    await shell.goTo('desktop', 'module2');
    expect(await shell.historyLength()).toBe(1);
    await shell.goTo('desktop', 'module3');
    await shell.back();
    expect(await page.getByTestId('module-module2').isVisible()).toBe(true);
  });

  it('goes back with the header button on a tablet, which the dashboard does not show', async () => {
    await page.setViewportSize(viewports.tablet);
    await shell.goTo('tablet', 'accueil');
    expect(await shell.backHeader.count()).toBe(0);
    await shell.goTo('tablet', 'apropos');
    await shell.backHeader.click();
    expect(await shell.screen()).toBe('accueil');
  });

  it('hides and shows the sidebar on a desktop', async () => {
    await page.setViewportSize(viewports.desktop);
    const toggle = page.getByTestId('bouton-barre-laterale');
    await expect(toggle.textContent()).resolves.toBe('Masquer menu');
    await toggle.click();
    expect(await shell.sidebar().isVisible()).toBe(false);
    await expect(toggle.textContent()).resolves.toBe('Afficher menu');
    await toggle.click();
    expect(await shell.sidebar().isVisible()).toBe(true);
    await page.setViewportSize(viewports.tablet);
  });

  it('closes an open menu before leaving the screen', async () => {
    await shell.goTo('tablet', 'aide');
    await shell.menuButton.click();
    await shell.back();
    expect(await shell.mainMenu.count()).toBe(0);
    expect(await shell.screen()).toBe('aide');
  });

  it('offers Back, the title and Accueil in the contextual bar on a phone', async () => {
    await page.setViewportSize(viewports.phone);
    await shell.goTo('phone', 'apropos');
    await expect(page.locator('.korvel-barre-contextuelle-titre').textContent()).resolves.toBe('À propos');
    await shell.goTo('phone', 'aide');
    await shell.backContextual.click();
    expect(await shell.screen()).toBe('apropos');
    await shell.homeContextual.click();
    expect(await shell.screen()).toBe('accueil');
    expect(await shell.historyLength()).toBe(0);
  });
});

describe('navigation guard', () => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.desktop),
    (opened) => ({ page, shell } = opened),
  );

  async function startTyping(): Promise<void> {
    await shell.goTo('desktop', 'module1');
    await page.getByTestId('ajouter-module1').click();
    await page.getByTestId('champ-importateur').fill('Société Étoile Import-Export');
  }

  it('"Continuer la saisie" keeps the form with what was typed', async () => {
    await startTyping();
    await page.getByTestId('nav-aide').click();
    await shell.guardDialog.waitFor();
    expect(await shell.guardDialog.getAttribute('aria-label')).toBe('Quitter le formulaire en cours');
    await shell.guardDialog.getByRole('button', { name: 'Continuer la saisie' }).click();
    expect(await shell.guardDialog.count()).toBe(0);
    expect(await shell.screen()).toBe('module');
    expect(await page.getByTestId('champ-importateur').inputValue()).toBe('Société Étoile Import-Export');
  });

  it('a Back request closes the dialog and stays on the form', async () => {
    await page.getByTestId('nav-module2').click();
    await shell.guardDialog.waitFor();
    await shell.back();
    expect(await shell.guardDialog.count()).toBe(0);
    expect(await page.getByTestId('champ-importateur').inputValue()).toBe('Société Étoile Import-Export');
  });

  it('a Back request closes an open calendar first and leaves the form as it is', async () => {
    await page.getByTestId('calendrier-date_arrivee').click();
    await page.getByTestId('calendrier-popover-date_arrivee').waitFor();
    await shell.back();
    await page.getByTestId('calendrier-popover-date_arrivee').waitFor({ state: 'detached' });
    expect(await shell.guardDialog.count()).toBe(0);
    expect(await page.getByTestId('champ-importateur').inputValue()).toBe('Société Étoile Import-Export');
  });

  it('"Quitter sans enregistrer" completes the navigation', async () => {
    await page.getByTestId('nav-aide').click();
    await shell.guardDialog.getByRole('button', { name: 'Quitter sans enregistrer' }).click();
    expect(await shell.screen()).toBe('aide');
    await page.getByTestId('nav-apropos').click();
    expect(await shell.screen()).toBe('apropos');
  });
});

describe('phone bars', () => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.phone),
    (opened) => ({ page, shell } = opened),
  );

  it('hides the bottom bar while a text field has focus and brings it back after', async () => {
    await page.getByTestId('bas-module1').click();
    await page.getByTestId('module-module1').waitFor();
    expect(await shell.bottomBar.isVisible()).toBe(true);
    await page.getByTestId('recherche-module1').focus();
    await shell.bottomBar.waitFor({ state: 'detached' });
    await page.getByTestId('recherche-module1').blur();
    await shell.bottomBar.waitFor();
  });

  it('hides the bottom bar on a module form and shows it again on the list', async () => {
    await page.getByTestId('ajouter-module1').click();
    await page.locator('section.korvel-formulaire').waitFor();
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.waitForTimeout(100);
    expect(await shell.bottomBar.count()).toBe(0);
    await shell.back();
    await page.getByTestId('module-module1').waitFor();
    await shell.bottomBar.waitFor();
  });

  it('has no bottom bar on secondary screens', async () => {
    await shell.goTo('phone', 'aide');
    expect(await shell.bottomBar.count()).toBe(0);
  });
});

describe('theme of each account', () => {
  it('follows the account in force, an account without a copy taking the device value', async () => {
    const { context, page, shell } = await ownerWindow(browser, host.url, viewports.desktop);
    const owner = await ownerId(page);
    const manager = await seedAccount(page, 'gerante', 'gestionnaire');
    expect(await shell.theme()).toBe('clair');
    await shell.themeButton.click();
    expect(await shell.theme()).toBe('sombre');

    await switchTo(page, manager.id);
    expect(await shell.theme()).toBe('sombre');
    await shell.themeButton.click();
    expect(await shell.theme()).toBe('clair');

    await switchTo(page, owner);
    expect(await shell.theme()).toBe('sombre');
    await switchTo(page, manager.id);
    expect(await shell.theme()).toBe('clair');
    expect(
      await page.evaluate(
        (id) => [localStorage.getItem(`korvel-theme-${id}`), localStorage.getItem('korvel-theme')],
        owner,
      ),
    ).toEqual(['sombre', 'clair']);

    // A new window locks on the first account in store order, whose own theme the sign-in screen takes
    // even when the device's last theme is the other one.
    const [first, other] = [owner, manager.id].sort();
    for (const [id, wanted] of [
      [first!, 'sombre'],
      [other!, 'clair'],
    ] as const) {
      await switchTo(page, id);
      if ((await shell.theme()) !== wanted) await shell.themeButton.click();
    }
    await page.evaluate(() => sessionStorage.removeItem('korvel-session-uid'));
    await page.reload();
    await page.getByTestId('ecran-connexion').waitFor();
    expect(await shell.theme()).toBe('sombre');
    await context.close();
  });

  it('switches from the main menu item, whose label names the other theme', async () => {
    const { context, page, shell } = await ownerWindow(browser, host.url, viewports.tablet);
    await shell.menuButton.click();
    expect(await page.getByTestId('drawer-theme').textContent()).toBe('Mode sombre');
    await page.getByTestId('drawer-theme').click();
    expect(await shell.theme()).toBe('sombre');
    expect(await shell.mainMenu.count()).toBe(0);
    await shell.menuButton.click();
    expect(await page.getByTestId('drawer-theme').textContent()).toBe('Mode clair');
    await context.close();
  });
});
