import type { Locator, Page } from 'playwright-core';

/** The owner set-up assistant shown on a device with no account. */
export class AssistantPage {
  readonly ecran: Locator;
  readonly identifiant: Locator;
  readonly pin: Locator;
  readonly pays: Locator;
  readonly nomStructure: Locator;
  readonly ville: Locator;
  readonly signataire: Locator;
  readonly fonction: Locator;
  readonly suivant: Locator;
  readonly precedent: Locator;
  readonly creer: Locator;
  readonly erreur: Locator;

  constructor(readonly page: Page) {
    this.ecran = page.getByTestId('assistant-proprietaire');
    this.identifiant = page.getByTestId('champ-identifiant');
    this.pin = page.getByTestId('champ-pin');
    this.pays = page.getByTestId('champ-pays');
    this.nomStructure = page.getByTestId('champ-nom-structure');
    this.ville = page.getByTestId('champ-ville');
    this.signataire = page.getByTestId('champ-signataire');
    this.fonction = page.getByTestId('champ-fonction');
    this.suivant = page.getByTestId('bouton-etape-suivante');
    this.precedent = page.getByTestId('bouton-etape-precedente');
    this.creer = page.getByTestId('bouton-creer-proprietaire');
    this.erreur = page.getByTestId('assistant-erreur');
  }

  async waitUntilShown(): Promise<void> {
    await this.ecran.waitFor();
  }

  /** Finishes the set-up from step 1 with the initial values, the identifier if given, and this PIN. */
  async createOwner(pin: string, identifiant?: string): Promise<void> {
    await this.waitUntilShown();
    if (identifiant !== undefined) await this.identifiant.fill(identifiant);
    await this.pin.fill(pin);
    await this.creer.click();
  }
}
