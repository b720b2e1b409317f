import type { Locator, Page } from 'playwright-core';

/** The A4 document viewer. */
export class ViewerPage {
  readonly root: Locator;
  readonly sheet: Locator;
  readonly pageIndicator: Locator;
  readonly zoom: Locator;
  readonly zoomOut: Locator;
  readonly fitWidth: Locator;
  readonly next: Locator;

  constructor(readonly page: Page) {
    this.root = page.getByTestId('visualiseur-a4-interne');
    this.sheet = page.getByTestId('apercu-feuille-a4');
    this.pageIndicator = page.getByTestId('doc-page-ind');
    this.zoom = page.getByTestId('doc-zoom-pct');
    this.zoomOut = page.getByTestId('doc-zoom-moins');
    this.fitWidth = page.getByTestId('doc-zoom-fit');
    this.next = page.getByTestId('doc-page-suiv');
  }

  orientation(value: 'portrait' | 'landscape'): Locator {
    return this.page.getByTestId(`orientation-apercu-${value}`);
  }

  /** The table rows drawn on each page, walking from the current page to the last. */
  async rowsPerPage(): Promise<number[]> {
    const counts = [await this.sheet.locator('tbody tr').count()];
    while (await this.next.isEnabled()) {
      await this.next.click();
      counts.push(await this.sheet.locator('tbody tr').count());
    }
    return counts;
  }
}
