import { pbkdf2Sync, randomBytes, randomUUID } from 'node:crypto';
import type { Browser, BrowserContext, Locator, Page, ViewportSize } from 'playwright-core';
import { openWindow } from '../window';
import { AssistantPage } from './assistant';
import { putStored } from './storage';

export type ViewportName = 'desktop' | 'tablet' | 'phone';

export interface SeededAccount {
  id: string;
  identifiant: string;
  role: string;
}

/** The working shell of a signed-in account: header, menus, bars and the screen shown. */
export class ShellPage {
  readonly root: Locator;
  readonly backHeader: Locator;
  readonly menuButton: Locator;
  readonly mainMenu: Locator;
  readonly plusMenu: Locator;
  readonly plusButton: Locator;
  readonly bottomBar: Locator;
  readonly themeButton: Locator;
  readonly settingsButton: Locator;
  readonly lockButton: Locator;
  readonly backContextual: Locator;
  readonly homeContextual: Locator;
  readonly guardDialog: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByTestId('shell-travail');
    this.backHeader = page.getByTestId('btn-retour-header');
    this.menuButton = page.getByTestId('bouton-menu-mobile');
    this.mainMenu = page.getByTestId('drawer-modules');
    this.plusMenu = page.getByTestId('drawer-plus');
    this.plusButton = page.getByTestId('btn-nav-plus');
    this.bottomBar = page.getByTestId('barre-navigation-bas');
    this.themeButton = page.getByTestId('bouton-theme');
    this.settingsButton = page.getByTestId('bouton-parametres');
    this.lockButton = page.getByTestId('bouton-verrouiller');
    this.backContextual = page.getByTestId('btn-retour-contextuel');
    this.homeContextual = page.getByTestId('btn-accueil-contextuel');
    this.guardDialog = page.getByTestId('modal-protection-nav');
  }

  async waitUntilShown(): Promise<void> {
    await this.root.waitFor();
  }

  screen(): Promise<string | null> {
    return this.root.getAttribute('data-ecran');
  }

  async historyLength(): Promise<number> {
    return Number(await this.root.getAttribute('data-historique'));
  }

  /**
   * Raises the window-wide Back request, as a hardware or browser Back would, and returns once it is
   * drawn. Raised outside any user event, its render runs in a task of its own after this one: the
   * message posted behind it, then two frames, come after that render even on a loaded machine.
   */
  async back(): Promise<void> {
    await this.page.evaluate(() => {
      window.dispatchEvent(new Event('korvel-back'));
      return new Promise<void>((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => requestAnimationFrame(() => requestAnimationFrame(() => resolve()));
        channel.port2.postMessage(null);
      });
    });
  }

  async theme(): Promise<string | null> {
    return this.page.evaluate(() => document.documentElement.getAttribute('data-theme'));
  }

  rootVariable(name: string): Promise<string> {
    return this.page.evaluate((variable) => document.documentElement.style.getPropertyValue(variable), name);
  }

  /** Test ids of the visible entries of a drawer menu or of the sidebar. */
  async entryIds(container: Locator): Promise<string[]> {
    return container
      .locator('button[data-testid]')
      .evaluateAll((buttons) =>
        buttons
          .filter((button) => (button as HTMLElement).offsetParent !== null)
          .map((button) => button.getAttribute('data-testid') ?? ''),
      );
  }

  sidebar(): Locator {
    return this.page.getByRole('navigation', { name: 'Navigation principale' });
  }

  /** Goes to a screen the way a person of this width would. */
  async goTo(viewport: ViewportName, target: string): Promise<void> {
    if (viewport === 'desktop') {
      if (target === 'parametres') await this.settingsButton.click();
      else await this.page.getByTestId(`nav-${target}`).click();
    } else if (viewport === 'tablet') {
      await this.menuButton.click();
      await this.page.getByTestId(`drawer-${target}`).click();
    } else if (!(await this.bottomBar.isVisible())) {
      // Secondary screens have no bottom bar: the main menu leads everywhere.
      await this.menuButton.click();
      await this.page.getByTestId(`drawer-${target}`).click();
    } else if (['module1', 'module2', 'module3'].includes(target)) {
      await this.page.getByTestId(`bas-${target}`).click();
    } else {
      await this.plusButton.click();
      await this.page.getByTestId(`plus-${target}`).click();
    }
    await this.page
      .locator(
        `[data-testid="shell-travail"][data-ecran="${target.startsWith('module') ? 'module' : target}"]`,
      )
      .waitFor();
  }
}

/** A fresh window on the host, signed in as the owner created by the assistant. */
export async function ownerWindow(
  browser: Browser,
  url: string,
  viewport: ViewportSize,
  /** Runs on the assistant's page, before the owner exists. */
  prepare?: (page: Page) => Promise<void>,
): Promise<{ context: BrowserContext; page: Page; shell: ShellPage }> {
  const { context, page } = await openWindow(browser, url, { viewport });
  if (prepare) await prepare(page);
  await new AssistantPage(page).createOwner('135790');
  const shell = new ShellPage(page);
  await shell.waitUntilShown();
  return { context, page, shell };
}

/** Adds an active collaborator account straight into the local store, with real digests. */
export async function seedAccount(
  page: Page,
  identifiant: string,
  role: string,
  pin = '246810',
): Promise<SeededAccount> {
  const sel = randomBytes(16);
  const digest = (secret: string) => pbkdf2Sync(secret, sel, 600_000, 32, 'sha256').toString('hex');
  const account = {
    id: randomUUID(),
    identifiant,
    nom_complet: `Compte ${identifiant}`,
    role,
    sel_hex: sel.toString('hex'),
    pin_hash_hex: digest(pin),
    mot_de_passe_hash_hex: digest('motdepasse'),
    actif: true,
    premier_acces: false,
    telephone_whatsapp: '',
    cree_le: new Date().toISOString(),
  };
  await putStored(page, 'comptes', [account]);
  return { id: account.id, identifiant, role };
}

/** Resumes the window's session as this account, as a reload of a signed-in window does. */
export async function switchTo(page: Page, accountId: string): Promise<void> {
  await page.evaluate((id) => sessionStorage.setItem('korvel-session-uid', id), accountId);
  await page.reload();
  await new ShellPage(page).waitUntilShown();
}

export async function ownerId(page: Page): Promise<string> {
  const id = await page.evaluate(() => sessionStorage.getItem('korvel-session-uid'));
  if (!id) throw new Error('no signed-in account');
  return id;
}
