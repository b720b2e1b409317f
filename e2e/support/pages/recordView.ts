import type { Locator, Page } from 'playwright-core';

/** The record view of a module workspace. */
export class RecordViewPage {
  readonly root: Locator;
  readonly heading: Locator;
  readonly deleteButton: Locator;
  readonly editButton: Locator;
  readonly backToList: Locator;
  readonly contextBar: Locator;

  constructor(
    readonly page: Page,
    readonly moduleId: string,
  ) {
    this.root = page.getByTestId(`fiche-${moduleId}`);
    this.heading = this.root.getByRole('heading', { level: 2 });
    this.deleteButton = page.getByTestId(`supprimer-fiche-${moduleId}`);
    this.editButton = page.getByTestId(`modifier-fiche-${moduleId}`);
    this.backToList = page.getByRole('button', { name: 'Retour à la liste' });
    this.contextBar = page.getByTestId('barre-contextuelle-module');
  }

  /** The shown value of a field, by its short label. */
  value(label: string): Locator {
    return this.root
      .locator('.korvel-fiche-item')
      .filter({ has: this.page.locator('dt', { hasText: label }) })
      .locator('dd');
  }
}
