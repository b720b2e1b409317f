import type { Browser, Page, ViewportSize } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { isPhoneViewport, viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { openModule } from '../support/pages/moduleList';
import { RecordFormPage } from '../support/pages/recordForm';
import { signedInWindow, type AppWindow } from '../support/window';

// Every new record prepared in these tests gets the same generated number and today's date.
const NOW = new Date(2026, 2, 15, 9, 30, 7, 417);
const TODAY = '15/03/2026';
const OWNER = { identifiant: 'gerant', pin: '482915' };

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

function openApp(viewport: ViewportSize): Promise<AppWindow> {
  return signedInWindow(browser, host.url, OWNER, {
    viewport,
    locale: 'fr-FR',
    beforeLoad: (page) => page.clock.setFixedTime(NOW),
  });
}

async function openNewRecord(
  page: Page,
  moduleId: string,
  { keepDraft = false, now = NOW }: { keepDraft?: boolean; now?: Date } = {},
): Promise<RecordFormPage> {
  await page.clock.setFixedTime(now);
  if (!keepDraft) await page.evaluate((id) => localStorage.removeItem(`korvel-draft-${id}-op`), moduleId);
  // From a fresh window state: no open form, no dialog.
  await page.reload();
  await openModule(page, moduleId);
  await page.getByTestId(`ajouter-${moduleId}`).click();
  const form = new RecordFormPage(page);
  await form.root.waitFor();
  return form;
}

function draftOf(page: Page, moduleId: string): Promise<Record<string, unknown>> {
  return page.evaluate((id) => JSON.parse(localStorage.getItem(`korvel-draft-${id}-op`) ?? '{}'), moduleId);
}

function infoMessage(page: Page) {
  return page.getByTestId('message-info-module');
}

describe('record form on the desktop', () => {
  let page: Page;
  windowForBlock(
    () => openApp(viewports.desktop),
    (opened) => ({ page } = opened),
  );

  it('opens a new import file on its number, today and the first options, and names each missing value', async () => {
    const form = await openNewRecord(page, 'module1');
    expect(await form.heading().textContent()).toBe('Enregistrer — Dossier transit');
    expect(await form.field('numero_dossier').inputValue()).toBe('DOS-2026-7417');
    expect(await form.field('date_arrivee').inputValue()).toBe(TODAY);
    expect(await form.field('date_franchise').inputValue()).toBe(TODAY);
    expect(await form.field('type_envoi').inputValue()).toBe('Conteneur 20 pieds (FCL)');
    expect(await form.field('regime_douane').inputValue()).toBe('IM4 — Mise à la consommation');
    expect(await form.field('statut').inputValue()).toBe('Dossier ouvert');

    await form.save();
    expect(await form.error('reference_bl').textContent()).toBe(
      'Le champ « N° BL / LTA / Châssis » est obligatoire.',
    );
    expect(await form.error('importateur').textContent()).toBe(
      'Le champ « Client importateur » est obligatoire.',
    );
    expect(await form.error('valeur_caf').textContent()).toBe('Le champ « Valeur CAF » est obligatoire.');
    expect(await form.error('numero_dossier').count()).toBe(0);
    expect(await form.root.isVisible()).toBe(true);
  });

  it('lays the import file out in the planned rows and widths', async () => {
    const form = await openNewRecord(page, 'module1');
    const cells = await form.root
      .locator('[data-agencement-adaptatif="1"] > .korvel-form-cellule')
      .evaluateAll((elements) =>
        elements.map((element) => {
          const input = element.querySelector('[data-testid^="champ-"]');
          return [
            input?.getAttribute('data-testid')?.slice('champ-'.length),
            element.getAttribute('data-ligne-form'),
            element.getAttribute('data-ratio-pct'),
            Math.round(element.getBoundingClientRect().top),
          ];
        }),
      );
    expect(cells.map(([cle, ligne, pct]) => `${cle}:${ligne}:${pct}`)).toEqual([
      'numero_dossier:0:22',
      'date_arrivee:0:22',
      'type_envoi:0:34',
      'reference_bl:0:22',
      'importateur:1:38',
      'regime_douane:1:37',
      'valeur_caf:1:25',
      'date_franchise:2:50',
      'statut:2:50',
      'observations:3:100',
    ]);
    // Fields of one planned row share one line on screen.
    const tops = new Map<string, Set<unknown>>();
    for (const [, ligne, , top] of cells)
      tops.set(String(ligne), (tops.get(String(ligne)) ?? new Set()).add(top));
    expect([...tops.values()].map((set) => set.size)).toEqual([1, 1, 1, 1]);
  });

  it('stores a typed amount as a number, spaces it once left, and refuses a negative one on save', async () => {
    const form = await openNewRecord(page, 'module1');
    await form.type('valeur_caf', '1 234 567');
    await form.blur('valeur_caf');
    expect(await form.field('valeur_caf').inputValue()).toBe('1 234 567');
    expect((await draftOf(page, 'module1')).valeur_caf).toBe(1234567);

    await form.type('valeur_caf', '12,5');
    expect((await draftOf(page, 'module1')).valeur_caf).toBe(125);

    await form.type('valeur_caf', '-5');
    await form.save();
    expect(await form.error('valeur_caf').textContent()).toBe(
      'Le champ « Valeur CAF » ne peut pas être négatif.',
    );
    expect(await form.field('valeur_caf').getAttribute('aria-invalid')).toBe('true');
  });

  it('computes the invoice total and balance as the figures are typed', async () => {
    const form = await openNewRecord(page, 'module3');
    await form.type('quantite', '2');
    await form.type('prix_unitaire', '150000');
    expect(await form.field('montant_total').inputValue()).toBe('300 000 FCFA');
    await form.type('montant_verse', '400000');
    expect(await form.field('reste_a_payer').inputValue()).toBe('0 FCFA');
    await form.type('montant_verse', '100000');
    expect(await form.field('reste_a_payer').inputValue()).toBe('200 000 FCFA');
  });

  it('masks and checks a date as it is typed and when it is left', async () => {
    const form = await openNewRecord(page, 'module1');
    await form.type('date_arrivee', '31122026');
    expect(await form.field('date_arrivee').inputValue()).toBe('31/12/2026');
    expect(await form.error('date_arrivee').count()).toBe(0);

    await form.type('date_arrivee', '32');
    expect(await form.error('date_arrivee').textContent()).toBe('Le jour doit être compris entre 01 et 31.');
    expect(await form.field('date_arrivee').getAttribute('aria-invalid')).toBe('true');

    await form.type('date_arrivee', '31022026');
    expect(await form.field('date_arrivee').inputValue()).toBe('31/02/2026');
    expect(await form.error('date_arrivee').textContent()).toBe(
      "La date 31/02/2026 n'existe pas dans le calendrier.",
    );

    await form.type('date_arrivee', '0503');
    await form.blur('date_arrivee');
    expect(await form.error('date_arrivee').textContent()).toBe(
      'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).',
    );

    await form.fill('date_arrivee', '');
    await form.blur('date_arrivee');
    expect(await form.error('date_arrivee').textContent()).toBe(
      'La date est obligatoire (format JJ/MM/AAAA).',
    );
  });

  it('selects the day, month or year under the caret on a double click', async () => {
    const form = await openNewRecord(page, 'module1');
    const input = form.field('date_arrivee');
    const box = await input.boundingBox();
    if (!box) throw new Error('date input not laid out');
    const selection = () =>
      input.evaluate((element) => {
        const field = element as HTMLInputElement;
        return field.value.slice(field.selectionStart ?? 0, field.selectionEnd ?? 0);
      });
    const charWidth = await input.evaluate((element) => {
      const style = getComputedStyle(element);
      const canvas = document.createElement('canvas').getContext('2d');
      if (!canvas) return 9;
      canvas.font = `${style.fontSize} ${style.fontFamily}`;
      return canvas.measureText('15/03/2026').width / 10;
    });
    const paddingLeft = await input.evaluate((element) => parseFloat(getComputedStyle(element).paddingLeft));
    const at = (character: number) => ({ x: paddingLeft + charWidth * character, y: box.height / 2 });
    await input.dblclick({ position: at(4.5) });
    expect(await selection()).toBe('03');
    await input.dblclick({ position: at(8.5) });
    expect(await selection()).toBe('2026');
    await input.dblclick({ position: at(0.5) });
    expect(await selection()).toBe('15');
  });

  it('opens the calendar on the month of the date, jumps by decades and stops at 1920', async () => {
    const form = await openNewRecord(page, 'module1');
    await form.type('date_franchise', '15031990');
    await form.calendarButton('date_franchise').click();
    expect(await form.shownMonth('date_franchise')).toEqual({ month: 'Mars', year: '1990' });
    const calendar = form.calendar('date_franchise');
    expect(await calendar.getByRole('button', { name: '15', exact: true }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    await calendar.getByRole('button', { name: '-10a' }).click();
    await calendar.getByRole('button', { name: '-10a' }).click();
    expect((await form.shownMonth('date_franchise')).year).toBe('1970');

    await calendar.getByLabel('Année').selectOption('1925');
    await calendar.getByRole('button', { name: '-10a' }).click();
    expect((await form.shownMonth('date_franchise')).year).toBe('1920');
    await calendar.getByRole('button', { name: '-10a' }).click();
    expect((await form.shownMonth('date_franchise')).year).toBe('1920');

    await calendar.getByLabel('Mois').selectOption({ label: 'Février' });
    await calendar.getByRole('button', { name: '29', exact: true }).click();
    expect(await form.field('date_franchise').inputValue()).toBe('29/02/1920');
    expect(await calendar.count()).toBe(0);
  });

  it('closes the calendar on Escape, an outside press, the Back request, "Fermer" and "Aujourd\'hui"', async () => {
    const form = await openNewRecord(page, 'module1');
    const calendar = form.calendar('date_arrivee');
    const open = async () => {
      await form.calendarButton('date_arrivee').click();
      await calendar.waitFor();
    };

    await open();
    await page.keyboard.press('Escape');
    expect(await calendar.count()).toBe(0);
    expect(await form.root.isVisible()).toBe(true);

    await open();
    await form.heading().click();
    expect(await calendar.count()).toBe(0);

    await open();
    await page.evaluate(() => window.dispatchEvent(new Event('korvel-back-cal')));
    expect(await calendar.count()).toBe(0);

    await open();
    await calendar.getByRole('button', { name: 'Fermer' }).click();
    expect(await calendar.count()).toBe(0);

    await form.type('date_arrivee', '32');
    await open();
    await calendar.getByRole('button', { name: "Aujourd'hui" }).click();
    expect(await form.field('date_arrivee').inputValue()).toBe(TODAY);
    expect(await form.error('date_arrivee').count()).toBe(0);
    expect(await calendar.count()).toBe(0);
  });

  it('takes a date chosen in the platform picker', async () => {
    const form = await openNewRecord(page, 'module1');
    await form.calendarButton('date_arrivee').click();
    await form.calendar('date_arrivee').locator('input[type="date"]').fill('2027-01-09');
    expect(await form.field('date_arrivee').inputValue()).toBe('09/01/2027');
    expect(await form.calendar('date_arrivee').count()).toBe(0);
  });

  it('restores every typed value of an abandoned new record, its number included', async () => {
    let form = await openNewRecord(page, 'module1', { now: new Date(2026, 2, 15, 9, 30, 8, 123) });
    expect(await form.field('numero_dossier').inputValue()).toBe('DOS-2026-8123');
    await form.fill('reference_bl', 'MSCU7788120');
    await form.fill('importateur', 'Société Étoile Import-Export');
    await form.type('valeur_caf', '18500000');
    await form.field('type_envoi').selectOption('Groupage maritime (LCL)');
    await form.type('date_franchise', '20042026');
    await form.fill('observations', 'Navire MSC Aurora');
    await form.cancel();
    await form.leaveDialog().getByTestId('btn-abandonner-saisie').click();
    await form.root.waitFor({ state: 'detached' });

    form = await openNewRecord(page, 'module1', { keepDraft: true });
    expect(await form.field('numero_dossier').inputValue()).toBe('DOS-2026-8123');
    expect(await form.field('reference_bl').inputValue()).toBe('MSCU7788120');
    expect(await form.field('importateur').inputValue()).toBe('Société Étoile Import-Export');
    expect(await form.field('valeur_caf').inputValue()).toBe('18 500 000');
    expect(await form.field('type_envoi').inputValue()).toBe('Groupage maritime (LCL)');
    expect(await form.field('date_franchise').inputValue()).toBe('20/04/2026');
    expect(await form.field('date_arrivee').inputValue()).toBe(TODAY);
    expect(await form.field('observations').inputValue()).toBe('Navire MSC Aurora');
  });

  it('keeps the form when the leave dialog saves with a required field empty; "Continuer la saisie" stays', async () => {
    const form = await openNewRecord(page, 'module1');
    await form.fill('importateur', 'Client pressé');
    await form.cancel();
    await form.leaveDialog().getByTestId('btn-continuer-saisie').click();
    expect(await form.leaveDialog().count()).toBe(0);

    await form.cancel();
    expect(await form.leaveDialog().getAttribute('aria-label')).toBe('Modifications non enregistrées');
    await form.leaveDialog().getByTestId('btn-enregistrer-quitter').click();
    expect(await form.leaveDialog().count()).toBe(0);
    expect(await form.error('reference_bl').textContent()).toBe(
      'Le champ « N° BL / LTA / Châssis » est obligatoire.',
    );
    expect(await form.field('importateur').inputValue()).toBe('Client pressé');
  });

  it('creates an import file from an invoice and selects its label', async () => {
    const form = await openNewRecord(page, 'module3');
    await form.quickCreationButton('Dossier transit').click();
    const dialog = form.quickCreation('Dossier transit');
    expect(await dialog.getByRole('heading').textContent()).toBe('Création rapide — Dossier transit');
    expect(await dialog.locator('#qa-numero_dossier').inputValue()).toBe('DOS-2026-7417');
    expect(await dialog.locator('#qa-date_arrivee').inputValue()).toBe(TODAY);
    await dialog.locator('#qa-numero_dossier').fill('DOS-2026-QC01');
    await dialog.locator('#qa-reference_bl').fill('MAEU55001');
    await dialog.locator('#qa-importateur').fill('Brasserie du Littoral');
    await dialog.getByRole('button', { name: 'Créer et sélectionner' }).click();
    expect(await dialog.getByRole('alert').textContent()).toBe('Le champ « Valeur CAF » est obligatoire.');

    await dialog.locator('#qa-valeur_caf').pressSequentially('3 200 000');
    await dialog.getByRole('button', { name: 'Créer et sélectionner' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await form.field('numero_dossier').inputValue()).toBe('DOS-2026-QC01');
    expect(await infoMessage(page).textContent()).toContain(
      'Dossier transit « DOS-2026-QC01 » créé et sélectionné.',
    );
    const suggestions = await page
      .locator('#dl-module3-numero_dossier option')
      .evaluateAll((options) => options.map((option) => (option as HTMLOptionElement).value));
    expect(suggestions).toContain('DOS-2026-QC01');

    await form.type('nom_client', 'Brasserie du Littoral');
    await form.type('quantite', '1');
    await form.type('prix_unitaire', '450000');
    await form.type('montant_verse', '450000');
    await form.save();
    await page.getByTestId('liste-module3').waitFor();
    expect(await infoMessage(page).textContent()).toContain('Enregistrement créé avec succès.');
  });
});

describe.each([
  ['1280×800', viewports.desktop],
  ['800×1000', viewports.tablet],
  ['360×640', viewports.phone],
])('fields that show what they hold at %s', (_name, viewport) => {
  let page: Page;
  windowForBlock(
    () => openApp(viewport),
    (opened) => ({ page } = opened),
  );

  it('the reference field shows the whole number chosen by a quick creation', async () => {
    const form = await openNewRecord(page, 'module3');
    await form.quickCreationButton('Dossier transit').click();
    const dialog = form.quickCreation('Dossier transit');
    await dialog.locator('#qa-reference_bl').fill('MAEU55001');
    await dialog.locator('#qa-importateur').fill('Brasserie du Littoral');
    await dialog.locator('#qa-valeur_caf').pressSequentially('3 200 000');
    await dialog.getByRole('button', { name: 'Créer et sélectionner' }).click();
    await dialog.waitFor({ state: 'detached' });

    const field = form.field('numero_dossier');
    expect(await field.inputValue()).toBe('DOS-2026-7417');
    const { scrollWidth, clientWidth } = await field.evaluate((input) => ({
      scrollWidth: input.scrollWidth,
      clientWidth: input.clientWidth,
    }));
    expect(scrollWidth).toBeLessThanOrEqual(clientWidth);
  });

  it.each(['module1', 'module2', 'module3', 'module4', 'module5'])(
    'a new record of %s shows its generated number, its dates and its computed amounts whole',
    async (moduleId) => {
      const form = await openNewRecord(page, moduleId);
      const shown = await form.root.locator('input').evaluateAll((inputs) =>
        inputs
          .map((element) => element as HTMLInputElement)
          .filter((input) => input.type !== 'hidden' && input.value !== '')
          .map((input) => ({ value: input.value, cut: input.scrollWidth > input.clientWidth })),
      );
      expect(shown.map((input) => input.value)).toContainEqual(
        expect.stringMatching(/^[A-Z]{3}-2026-\d{4}$/),
      );
      expect(shown.filter((input) => input.cut).map((input) => input.value)).toEqual([]);
    },
  );

  it.each([
    // Room above the field once it sits at the window's bottom edge.
    ['module1', 'date_franchise'],
    // The first row of its form, near the header: no room above either.
    ['module3', 'date_facture'],
  ])('opens the calendar of %s %s wholly in view in a short window', async (moduleId, cle) => {
    const form = await openNewRecord(page, moduleId);
    const height = 560;
    await page.setViewportSize({ width: viewport.width, height });
    const field = form.field(cle);
    await field.evaluate((input) =>
      window.scrollBy(0, input.getBoundingClientRect().bottom - (window.innerHeight - 12)),
    );
    const fieldBox = (await field.boundingBox())!;
    // Laid out under the field, a calendar of about 330 px would pass the bottom edge.
    expect(fieldBox.y + fieldBox.height + 330).toBeGreaterThan(height);

    await form.calendarButton(cle).click();
    const calendar = (await form.calendar(cle).boundingBox())!;
    const headerBottom = await page
      .locator('.korvel-entete')
      .evaluate((header) => header.getBoundingClientRect().bottom);
    expect(calendar.y).toBeGreaterThanOrEqual(headerBottom);
    expect(calendar.y + calendar.height).toBeLessThanOrEqual(height);
    expect(calendar.x).toBeGreaterThanOrEqual(0);
    expect(calendar.x + calendar.width).toBeLessThanOrEqual(viewport.width);
    await page.keyboard.press('Escape');
    await page.setViewportSize(viewport);
  });
});

/** What a person types to create a record of each module; the first entry is the text edited later. */
const ENTRIES: Record<string, readonly (readonly [string, string])[]> = {
  module1: [
    ['importateur', 'Société Étoile'],
    ['reference_bl', 'MSCU7788120'],
    ['valeur_caf', '18 500 000'],
  ],
  module2: [
    ['designation', 'Dédouanement conteneur'],
    ['cout_revient', '35000'],
    ['prix_unitaire', '250000'],
    ['delai_jours', '4'],
  ],
  module3: [
    ['nom_client', 'Brasserie du Littoral'],
    ['numero_dossier', 'DOS-2026-0001'],
    ['quantite', '2'],
    ['prix_unitaire', '150000'],
    ['montant_verse', '100000'],
  ],
  module4: [
    ['nom_raison_sociale', 'Armement Côtier'],
    ['telephone', '+242 06 612 34 56'],
    ['ville_pays', 'Pointe-Noire'],
  ],
  module5: [
    ['libelle_operation', 'Provision dossier DOS-2026-0001'],
    ['montant_entree', '500000'],
    ['montant_sortie', '0'],
  ],
};

describe.each([
  ['1280×800', viewports.desktop],
  ['360×640', viewports.phone],
])('creating, editing and deleting at %s', (_name, viewport) => {
  let page: Page;
  windowForBlock(
    () => openApp(viewport),
    (opened) => ({ page } = opened),
  );

  async function findRow(moduleId: string, text: string): Promise<void> {
    await page.getByTestId(`recherche-${moduleId}`).fill(text);
    await page.getByTestId(`liste-${moduleId}`).locator('tbody tr').nth(1).waitFor({ state: 'detached' });
  }

  /** The record view of the only row left by the search: its "Ouvrir" button, or a tap on a phone cell. */
  async function openFoundRecord(moduleId: string): Promise<void> {
    const list = page.getByTestId(`liste-${moduleId}`);
    if (isPhoneViewport(page)) await list.locator('tbody tr').first().locator('td').nth(1).click();
    else await list.getByRole('button', { name: 'Ouvrir' }).first().click();
    await page.getByTestId(`fiche-${moduleId}`).waitFor();
  }

  it.each(Object.keys(ENTRIES))('%s', async (moduleId) => {
    const entries = ENTRIES[moduleId] ?? [];
    const [edited = ['', ''], ...others] = entries;
    const marker = `${edited[1]} ${viewport.width}`;
    const form = await openNewRecord(page, moduleId);
    await form.fill(edited[0], marker);
    for (const [cle, text] of others) await form.type(cle, text);
    await form.save();
    await page.getByTestId(`liste-${moduleId}`).waitFor();
    expect(await infoMessage(page).textContent()).toContain('Enregistrement créé avec succès.');

    await findRow(moduleId, marker);
    await openFoundRecord(moduleId);
    await page.getByTestId(`modifier-fiche-${moduleId}`).click();
    await form.root.waitFor();
    expect(await form.heading().textContent()).toMatch(/^Modifier — /);
    expect(await form.field(edited[0]).inputValue()).toBe(marker);
    await form.fill(edited[0], `${marker} modifié`);
    expect(await form.root.getByTestId('bouton-enregistrer').textContent()).toBe('Mettre à jour');
    await form.save();
    await page.getByTestId(`liste-${moduleId}`).waitFor();
    expect(await infoMessage(page).textContent()).toContain('Modifications enregistrées.');

    await findRow(moduleId, `${marker} modifié`);
    await openFoundRecord(moduleId);
    await page.getByTestId(`supprimer-fiche-${moduleId}`).click();
    await page.getByTestId('confirmer-suppression').click();
    await expect
      .poll(() => infoMessage(page).textContent())
      .toContain('1 élément(s) supprimé(s) définitivement.');
    expect(await page.getByTestId(`fiche-${moduleId}`).count()).toBe(0);
  });
});
