import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import { bigRecords } from '../support/bigRecords';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile } from '../support/lifecycle';
import { ShellPage, type ViewportName } from '../support/pages/shell';
import { putStored } from '../support/pages/storage';
import { signedInWindow } from '../support/window';

/** Each module and the reference of its record holding billions or a 60-character name. */
const MODULES: readonly (readonly [string, string])[] = [
  ['module1', 'DOS-2026-4917'],
  ['module2', 'BAR-2026-0907'],
  ['module3', 'FAC-2026-4917'],
  ['module4', 'REP-2026-0917'],
  ['module5', 'CAI-2026-4917'],
];

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

interface TableReport {
  overflows: boolean;
  cueRight: boolean;
  /** Texts of cells that must show whole but do not: cut, covered by the sticky column, or on two lines. */
  faults: string[];
  /** Texts of all the cells checked, to make sure the check saw the billions. */
  checked: string[];
}

/** Amount, number, date and code cells of the table, at its current sideways position. */
function inspect(page: Page, moduleId: string): Promise<TableReport> {
  return page.getByTestId(`liste-${moduleId}`).evaluate((box) => {
    const sticky = box.querySelector('tbody tr[data-ligne] :is(.korvel-col-actions, .korvel-col-menu)');
    const stickyLeft = sticky ? sticky.getBoundingClientRect().left : Infinity;
    const faults: string[] = [];
    const checked: string[] = [];
    const cells = box.querySelectorAll(
      [
        'tbody tr[data-ligne] :is(.korvel-col-montant, .korvel-col-nombre, .korvel-col-date, .korvel-col-code) .korvel-cellule',
        'tbody tr[data-ligne] .korvel-montant',
        'tbody tr[data-ligne] .korvel-code-mobile',
      ].join(', '),
    );
    for (const cell of Array.from(cells)) {
      const text = cell.textContent ?? '';
      checked.push(text);
      const element = cell as HTMLElement;
      const rect = element.getBoundingClientRect();
      const lineHeight = Number.parseFloat(getComputedStyle(element).lineHeight);
      const codeOnPhone = element.classList.contains('korvel-code-mobile');
      // Only a code past its cap may end in an ellipsis, its whole value in the tooltip; the first
      // column names the record and is never cut.
      const column = element.closest('td');
      const capped =
        column?.classList.contains('korvel-col-code') === true &&
        !column.classList.contains('korvel-col-premiere') &&
        element.title !== '';
      const cellBox = column?.getBoundingClientRect();
      const outside =
        cellBox !== undefined && (rect.left < cellBox.left - 1 || rect.right > cellBox.right + 1);
      if ((element.scrollWidth > element.clientWidth + 1 && !capped) || outside) faults.push(`cut: ${text}`);
      if (rect.right > stickyLeft + 1) faults.push(`covered: ${text}`);
      if (!Number.isFinite(lineHeight)) faults.push(`no line height: ${text}`);
      else if (!codeOnPhone && rect.height > lineHeight * 1.5) faults.push(`two lines: ${text}`);
    }
    return {
      overflows: box.scrollWidth > box.clientWidth + 1,
      cueRight: box.parentElement?.hasAttribute('data-cache-droite') ?? false,
      faults,
      checked,
    };
  });
}

/** KPI values that are cut or take two lines. */
function kpiFaults(page: Page): Promise<string[]> {
  return page.locator('.korvel-kpi-valeur').evaluateAll((values) =>
    values
      .filter((value) => {
        const element = value as HTMLElement;
        const lineHeight = Number.parseFloat(getComputedStyle(element).lineHeight);
        return (
          !Number.isFinite(lineHeight) ||
          element.scrollWidth > element.clientWidth + 1 ||
          element.offsetHeight > lineHeight * 1.5
        );
      })
      .map((value) => value.textContent ?? ''),
  );
}

describe.each([
  ['desktop', viewports.desktop],
  ['tablet', viewports.tablet],
  ['phone', viewports.phone],
] as const)('lists with amounts in the billions and 60-character names on a %s', (name, viewport) => {
  it('never cut, cover or split an amount, a date or a code, and show when the table scrolls', async () => {
    const { context, page } = await signedInWindow(
      browser,
      host.url,
      { identifiant: 'gerant', pin: '482915' },
      { viewport, locale: 'fr-FR' },
    );
    await page.getByTestId('charger-exemples-accueil').click();
    await page.getByTestId('charger-exemples-accueil').waitFor({ state: 'detached' });
    for (const [table, records] of Object.entries(bigRecords('13/12/2026'))) {
      await putStored(page, table, records);
    }
    await page.reload();
    const shell = new ShellPage(page);
    await shell.waitUntilShown();

    for (const [moduleId, reference] of MODULES) {
      await shell.goTo(name as ViewportName, moduleId);
      const box = page.getByTestId(`liste-${moduleId}`);
      // The records were put past the store: the first rows may come from the counters before the
      // whole reading that follows puts them in.
      await box.locator('tbody tr[data-ligne]', { hasText: reference }).first().waitFor();
      expect(await kpiFaults(page), moduleId).toEqual([]);

      const start = await inspect(page, moduleId);
      expect(start.checked.join(' '), moduleId).toContain(reference);
      if (moduleId !== 'module4') {
        expect(start.checked.join(' '), moduleId).toMatch(/\d \d{3} \d{3} \d{3} FCFA/);
      }
      if (name === 'desktop') expect(start.overflows, `${moduleId} is wider than its box`).toBe(false);
      // A table wider than its box says so; scrolled to its end, it shows every cell whole.
      expect(start.cueRight, moduleId).toBe(start.overflows);
      if (!start.overflows) expect(start.faults, moduleId).toEqual([]);
      await box.evaluate((element) => element.scrollTo({ left: element.scrollWidth }));
      await expect.poll(() => inspect(page, moduleId).then((end) => end.faults)).toEqual([]);
    }
    await context.close();
  });
});
