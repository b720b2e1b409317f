import type { Locator, Page } from 'playwright-core';

/** The record form of a module workspace, its leave dialog, its calendars and its quick creation. */
export class RecordFormPage {
  readonly root: Locator;

  constructor(readonly page: Page) {
    this.root = page.locator('section.korvel-formulaire');
  }

  heading(): Locator {
    return this.root.getByRole('heading', { level: 2 });
  }

  field(cle: string): Locator {
    return this.root.getByTestId(`champ-${cle}`);
  }

  cell(cle: string): Locator {
    return this.root.locator('.korvel-form-cellule').filter({ has: this.page.getByTestId(`champ-${cle}`) });
  }

  error(cle: string): Locator {
    return this.cell(cle).locator('.korvel-form-erreur');
  }

  async fill(cle: string, text: string): Promise<void> {
    await this.field(cle).fill(text);
  }

  /** Types key by key, the way the masks and live checks see a person typing. */
  async type(cle: string, text: string): Promise<void> {
    await this.field(cle).fill('');
    await this.field(cle).pressSequentially(text);
  }

  async blur(cle: string): Promise<void> {
    await this.field(cle).evaluate((element) => (element as HTMLElement).blur());
  }

  async save(): Promise<void> {
    await this.root.getByTestId('bouton-enregistrer').click();
  }

  async cancel(): Promise<void> {
    await this.root.getByRole('button', { name: 'Annuler', exact: true }).click();
  }

  calendarButton(cle: string): Locator {
    return this.root.getByTestId(`calendrier-${cle}`);
  }

  calendar(cle: string): Locator {
    return this.page.getByTestId(`calendrier-popover-${cle}`);
  }

  async shownMonth(cle: string): Promise<{ month: string; year: string }> {
    const calendar = this.calendar(cle);
    const month = await calendar.getByLabel('Mois').evaluate((select) => {
      const element = select as HTMLSelectElement;
      return element.options[element.selectedIndex]?.text ?? '';
    });
    return { month, year: await calendar.getByLabel('Année').inputValue() };
  }

  leaveDialog(): Locator {
    return this.page.getByTestId('modal-protection-saisie');
  }

  quickCreationButton(objetCentral: string): Locator {
    return this.root.getByRole('button', { name: `Créer rapidement : ${objetCentral}` });
  }

  quickCreation(objetCentral: string): Locator {
    return this.page.getByRole('dialog', { name: `Création rapide : ${objetCentral}` });
  }
}
