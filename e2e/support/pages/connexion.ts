import type { Locator, Page } from 'playwright-core';

export interface Credentials {
  readonly identifiant: string;
  readonly pin: string;
}

/** The sign-in screen of a locked window. */
export class ConnexionPage {
  readonly ecran: Locator;
  readonly compte: Locator;
  readonly pin: Locator;
  readonly statut: Locator;
  readonly erreur: Locator;
  readonly deverrouiller: Locator;
  readonly raison: Locator;
  readonly pointsPleins: Locator;

  constructor(readonly page: Page) {
    this.ecran = page.getByTestId('ecran-connexion');
    this.compte = page.getByTestId('login-identifiant');
    this.pin = page.getByTestId('login-pin');
    this.statut = page.getByTestId('login-statut');
    this.erreur = page.getByTestId('login-erreur');
    this.deverrouiller = page.getByTestId('bouton-deverrouiller');
    this.raison = this.ecran.locator('.korvel-connexion-raison');
    this.pointsPleins = this.ecran.locator('.korvel-pin-point-plein');
  }

  async waitUntilShown(): Promise<void> {
    await this.ecran.waitFor();
  }

  async signIn(pin: string): Promise<void> {
    await this.pin.fill(pin);
    await this.deverrouiller.click();
  }

  /** Names the account, chosen in the list when the device has several, and unlocks with its PIN. */
  async signInAs(account: Credentials): Promise<void> {
    if ((await this.compte.evaluate((element) => element.tagName)) === 'SELECT') {
      await this.compte.selectOption(account.identifiant);
    } else {
      await this.compte.fill(account.identifiant);
    }
    await this.signIn(account.pin);
  }
}

/** The session controls every signed-in state shows. */
export function lockButton(page: Page): Locator {
  return page.getByTestId('bouton-verrouiller');
}
