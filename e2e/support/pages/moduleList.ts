import type { Locator, Page } from 'playwright-core';
import { isPhoneViewport } from '../browser';

/** The list view of a module workspace: header, tools, KPI cards, search bar, table or phone list. */
export class ModuleListPage {
  readonly root: Locator;
  readonly title: Locator;
  readonly countLine: Locator;
  readonly search: Locator;
  readonly statusFilter: Locator;
  readonly addButton: Locator;
  readonly table: Locator;
  readonly rows: Locator;
  readonly headerCheckbox: Locator;
  readonly message: Locator;
  readonly alignmentTool: Locator;
  readonly alignmentBar: Locator;
  readonly toolsDrawerButton: Locator;
  readonly totalRow: Locator;
  readonly confirmDelete: Locator;

  constructor(
    readonly page: Page,
    readonly moduleId: string,
  ) {
    this.root = page.getByTestId(`module-${moduleId}`);
    this.title = this.root.locator('.korvel-titre-module');
    this.countLine = this.root.locator('.korvel-ligne-compte');
    this.search = page.getByTestId(`recherche-${moduleId}`);
    this.statusFilter = page.getByTestId(`filtre-${moduleId}`);
    this.addButton = page.getByTestId(`ajouter-${moduleId}`);
    this.table = page.getByTestId(`liste-${moduleId}`);
    this.rows = this.table.locator('tbody tr[data-ligne]');
    this.headerCheckbox = this.table.getByRole('checkbox', { name: 'Tout sélectionner' });
    this.message = page.getByTestId('message-info-module');
    this.alignmentTool = page.getByTestId(`alignement-cellules-${moduleId}`);
    this.alignmentBar = page.getByTestId('barre-alignement-cellules');
    this.toolsDrawerButton = page.getByTestId('btn-outils-mobile');
    this.totalRow = page.getByTestId(`ligne-totaux-${moduleId}`);
    this.confirmDelete = page.getByTestId('confirmer-suppression');
  }

  async waitUntilShown(): Promise<void> {
    await this.root.waitFor();
  }

  kpiValue(libelle: string): Locator {
    return this.root.locator('.korvel-kpi').filter({ hasText: libelle }).locator('.korvel-kpi-valeur');
  }

  headers(): Locator {
    return this.table.locator('thead th');
  }

  row(text: string): Locator {
    return this.rows.filter({ hasText: text });
  }

  rowCheckbox(row: Locator): Locator {
    return row.getByRole('checkbox');
  }

  selectionDeleteButton(): Locator {
    return this.root.getByRole('button', { name: /^Supprimer \(\d+\)$/ });
  }

  async openRecord(text: string): Promise<void> {
    await this.row(text).getByRole('button', { name: 'Ouvrir', exact: true }).click();
  }

  alignmentChoice(testId: string): Locator {
    return this.page.getByTestId(testId);
  }

  /** The padding of the body cells of one column, as drawn. */
  async cellPaddings(column: number): Promise<string[]> {
    return this.rows.evaluateAll(
      (rows, index) => rows.map((row) => getComputedStyle(row.children[index] as Element).padding),
      column,
    );
  }
}

/** Opens a module's list from the main menu on a phone, from the sidebar otherwise. */
export async function openModule(page: Page, moduleId: string): Promise<ModuleListPage> {
  if (isPhoneViewport(page)) {
    await page.getByTestId('bouton-menu-mobile').click();
    await page.getByTestId(`drawer-${moduleId}`).click();
  } else {
    await page.getByTestId(`nav-${moduleId}`).click();
  }
  const list = new ModuleListPage(page, moduleId);
  await list.waitUntilShown();
  return list;
}
