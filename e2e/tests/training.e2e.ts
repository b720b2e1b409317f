import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ModuleListPage } from '../support/pages/moduleList';
import { RecordFormPage } from '../support/pages/recordForm';
import { ShellPage } from '../support/pages/shell';
import { putStored, readStoredAll, readStoredEntry } from '../support/pages/storage';
import { answerModule2Rightly } from '../support/pages/training';
import { storedRecord } from '../support/storedRecord';
import { signedInWindow } from '../support/window';

const OWNER = { identifiant: 'gerant', pin: '482915' };
const DIRECTORY = 'repertoire_transit';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

interface Stored {
  id: string;
  nom_raison_sociale?: string;
  est_formation?: boolean;
  action?: string;
  cible?: string;
}

const banner = (page: Page) => page.getByTestId('banniere-formation');
const journal = async (page: Page) => (await readStoredAll(page, 'journal')) as Stored[];

async function goToTraining(page: Page): Promise<void> {
  await page.getByTestId('nav-formation').click();
  await page.getByTestId('ecran-formation').waitFor();
}

describe('training mode on the desktop', () => {
  let page: Page;
  windowForBlock(
    () => signedInWindow(browser, host.url, OWNER, { viewport: viewports.desktop, locale: 'fr-FR' }),
    (opened) => ({ page } = opened),
  );

  it('a record saved in training mode is a training record, and the journal does not change', async () => {
    await goToTraining(page);
    await page.getByTestId('entrainer-module4').click();
    await banner(page).waitFor();
    expect(await banner(page).textContent()).toContain('Mode formation — Données fictives isolées');
    const list = new ModuleListPage(page, 'module4');
    await list.addButton.click();
    const before = await journal(page);

    const form = new RecordFormPage(page);
    await form.fill('nom_raison_sociale', 'Importateur fictif de formation');
    await form.field('categorie_contact').selectOption('Client importateur entreprise');
    await form.fill('telephone', '+242 06 612 34 56');
    await form.fill('ville_pays', 'Pointe-Noire');
    await form.field('statut').selectOption('Nouveau contact');
    await form.save();
    await expect.poll(() => list.rows.count()).toBe(1);

    const stored = (await readStoredAll(page, DIRECTORY)) as Stored[];
    expect(stored).toHaveLength(1);
    expect(stored[0]).toMatchObject({
      nom_raison_sociale: 'Importateur fictif de formation',
      est_formation: true,
    });
    expect(await journal(page)).toEqual(before);
    expect(await readStoredEntry(page, 'meta', 'tombstones_sync')).toBeUndefined();
  });

  it('leaving training mode hides the record from the list and from the home counts', async () => {
    await page.getByTestId('btn-quitter-formation').click();
    await banner(page).waitFor({ state: 'detached' });
    const list = new ModuleListPage(page, 'module4');
    await page
      .getByText('Aucun élément enregistré dans Répertoire clients importateurs, armateurs et contacts.')
      .waitFor();
    expect(await list.rows.count()).toBe(0);

    await page.getByTestId('nav-accueil').click();
    await expect.poll(() => page.getByTestId('compte-module4').textContent()).toBe('0');
    expect(await page.getByTestId('kpi-total-fiches').textContent()).toBe('0');
    // With only training records stored, the home still offers the samples.
    expect(await page.getByTestId('charger-exemples-accueil').count()).toBe(1);
  });

  it('the record form offers practice on a new record and switches the list to training records', async () => {
    await page.getByTestId('nav-module4').click();
    const list = new ModuleListPage(page, 'module4');
    await list.addButton.click();
    await page.getByTestId('entrainer-formulaire-module4').click();
    await banner(page).waitFor();
    await expect.poll(() => list.rows.count()).toBe(1);
    expect(await new RecordFormPage(page).root.count()).toBe(0);
  });

  it('deleting the training record adds a "SUPPRESSION_GROUPEE" entry and a tombstone', async () => {
    const list = new ModuleListPage(page, 'module4');
    const before = await journal(page);
    await list.rows.first().getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Supprimer (1)' }).click();
    await list.confirmDelete.click();
    await expect.poll(() => list.rows.count()).toBe(0);

    const after = await journal(page);
    expect(after).toHaveLength(before.length + 1);
    expect(after.find((entry) => !before.some((old) => old.id === entry.id))).toMatchObject({
      action: 'SUPPRESSION_GROUPEE',
      cible: DIRECTORY,
      details: 'nb=1',
    });
    const tombstones = (await readStoredEntry(page, 'meta', 'tombstones_sync')) as { valeur: Stored[] };
    expect(tombstones.valeur).toEqual([expect.objectContaining({ table: DIRECTORY, deleted_by: 'gerant' })]);
    await page.getByTestId('btn-quitter-formation').click();
  });
});

// Free time of both import files ends on this day, so both would be warned of if counted.
const NOW = new Date(2027, 1, 10, 9, 0);
const TODAY = '10/02/2027';

const importFile = (id: string, est_formation: boolean, numero: string, caf: number) =>
  storedRecord(
    id,
    {
      numero_dossier: numero,
      importateur: `Importateur ${id}`,
      date_arrivee: TODAY,
      valeur_caf: caf,
      date_franchise: TODAY,
      statut: 'Dossier ouvert',
    },
    { at: NOW, training: est_formation },
  );

const invoice = (id: string, est_formation: boolean, numero: string, client: string, solde: number) =>
  storedRecord(
    id,
    {
      numero_facture: numero,
      date_facture: TODAY,
      numero_dossier: est_formation ? 'DOS-FICTIF' : 'DOS-REEL',
      nom_client: client,
      quantite: 1,
      prix_unitaire: solde,
      montant_total: solde,
      montant_verse: 0,
      reste_a_payer: solde,
      statut: 'Solde à recouvrer',
    },
    { at: NOW, training: est_formation },
  );

const franchiseIds = (page: Page) =>
  page
    .getByTestId('carte-franchises')
    .locator('[data-testid^="franchise-"]')
    .evaluateAll((rows) => rows.map((row) => row.getAttribute('data-testid')));
const owingClients = (page: Page) =>
  page.getByTestId('carte-clients-a-relancer').getByTestId('client-a-relancer').allTextContents();
const fileSuggestions = (page: Page) =>
  page
    .locator('#dl-module3-numero_dossier option')
    .evaluateAll((options) => options.map((option) => (option as HTMLOptionElement).value));

describe('real and training records side by side', () => {
  let page: Page;
  windowForBlock(
    async () => {
      const opened = await signedInWindow(browser, host.url, OWNER, {
        viewport: viewports.desktop,
        locale: 'fr-FR',
        beforeLoad: (blank) => blank.clock.setFixedTime(NOW),
      });
      // Written past the store, so the side data is rebuilt from the records once the window has
      // checked the tables, a moment after its first screen.
      await putStored(opened.page, 'dossiers_transit', [
        importFile('reel', false, 'DOS-REEL', 1_000_000),
        importFile('fictif', true, 'DOS-FICTIF', 7_000_000),
      ]);
      await putStored(opened.page, 'factures_transit', [
        invoice('fac-reel', false, 'FAC-REEL', 'Client réel', 950_000),
        invoice('fac-fictif', true, 'FAC-FICTIF', 'Client fictif', 5_000_000),
      ]);
      await opened.page.reload();
      await new ShellPage(opened.page).waitUntilShown();
      return opened;
    },
    (opened) => ({ page } = opened),
  );

  async function expectHomeOfRealRecordsOnly(): Promise<void> {
    await page.getByTestId('nav-accueil').click();
    await expect.poll(() => franchiseIds(page)).toEqual(['franchise-reel']);
    await expect.poll(() => owingClients(page)).toEqual(['Client réel950 000 FCFA']);
    await expect.poll(() => page.getByTestId('compte-module1').textContent()).toBe('1');
    await expect.poll(() => page.getByTestId('compte-module3').textContent()).toBe('1');
  }

  it('the home counts and both warning cards leave training records out', async () => {
    await expectHomeOfRealRecordsOnly();
  });

  it('training mode shows only training records: list, KPI cards and reference suggestions', async () => {
    await goToTraining(page);
    expect(await page.getByTestId('ecran-formation').textContent()).toContain(
      "Fiches d'entraînement créées : 1",
    );
    await page.getByTestId('entrainer-module1').click();
    await banner(page).waitFor();
    const files = new ModuleListPage(page, 'module1');
    await expect.poll(() => files.rows.allTextContents()).toEqual([expect.stringContaining('DOS-FICTIF')]);
    expect(await files.kpiValue('Total dossiers transit').textContent()).toBe('1');
    expect(await files.kpiValue('Valeur CAF totale traitée').textContent()).toMatch(/^7\s000\s000/);

    await page.getByTestId('nav-module3').click();
    const invoices = new ModuleListPage(page, 'module3');
    await expect.poll(() => invoices.rows.allTextContents()).toEqual([expect.stringContaining('FAC-FICTIF')]);
    await invoices.addButton.click();
    await expect.poll(() => fileSuggestions(page)).toEqual(['DOS-FICTIF']);
    await new RecordFormPage(page).cancel();
  });

  it('the home still counts only real records while training mode is on', async () => {
    await expectHomeOfRealRecordsOnly();
    expect(await banner(page).isVisible()).toBe(true);
  });

  it('back in normal mode, no training record shows in the lists or the suggestions', async () => {
    await page.getByTestId('btn-quitter-formation').click();
    await banner(page).waitFor({ state: 'detached' });
    await page.getByTestId('nav-module1').click();
    const files = new ModuleListPage(page, 'module1');
    await expect.poll(() => files.rows.allTextContents()).toEqual([expect.stringContaining('DOS-REEL')]);

    await page.getByTestId('nav-module3').click();
    const invoices = new ModuleListPage(page, 'module3');
    await expect.poll(() => invoices.rows.allTextContents()).toEqual([expect.stringContaining('FAC-REEL')]);
    await invoices.addButton.click();
    await expect.poll(() => fileSuggestions(page)).toEqual(['DOS-REEL']);
  });
});

describe('evaluation and certificate', () => {
  let page: Page;
  windowForBlock(
    () => signedInWindow(browser, host.url, OWNER, { viewport: viewports.desktop, locale: 'fr-FR' }),
    (opened) => ({ page } = opened),
  );

  it('passing an evaluation unlocks a certificate whose PDF states the verified note', async () => {
    await goToTraining(page);
    await page.getByTestId('evaluer-module2').click();
    const quiz = page.getByTestId('quiz-formation');
    await answerModule2Rightly(quiz);
    await page.getByTestId('soumettre-quiz-formation').click();
    await page.getByText(/^Évaluation réussie pour « .* » : 20\/20 \(5\/5 bonnes réponses\)/).waitFor();

    await page.getByTestId('certificat-module2').click();
    const sheet = page.getByRole('dialog', { name: 'Titre officiel KORVEL' });
    await sheet.getByText('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE').waitFor();
    await sheet.getByTestId('telecharger-titre-pdf').click();
    const saved = sheet.getByTestId('message-titre');
    await expect.poll(() => saved.textContent(), { timeout: 60_000 }).toMatch(/^Fichier enregistré dans : /);

    const path = ((await saved.textContent()) ?? '').replace('Fichier enregistré dans : ', '');
    expect(path).toMatch(/\/Quaivex\/Certificat-KORVEL-CERT-QVX-MODULE2-\d{4}\.pdf$/);
    expect(path.startsWith(host.documentsDir)).toBe(true);
    expect(existsSync(path)).toBe(true);
    const [account] = (await readStoredAll(page, 'comptes')) as { nom_complet: string }[];
    const text = execFileSync('pdftotext', ['-enc', 'UTF-8', path, '-'], { encoding: 'utf8' }).replace(
      /\s+/g,
      ' ',
    );
    expect(text).toContain(
      `KORVEL certifie que ${account?.nom_complet} a réussi avec succès le module « Barèmes honoraires HAD, droits et simulations douane » de la formation officielle à l'utilisation de Quaivex, avec la note vérifiée de 20/20 (seuil requis : 14/20).`,
    );
  });
});
