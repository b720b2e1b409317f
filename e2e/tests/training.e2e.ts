import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ModuleListPage } from '../support/pages/moduleList';
import { RecordFormPage } from '../support/pages/recordForm';
import { readStoredAll, readStoredEntry } from '../support/pages/storage';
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
    // The right answers are, in order: the first, second, second, first and second option.
    for (const [index, choice] of [0, 1, 1, 0, 1].entries()) {
      await quiz.getByRole('group').nth(index).getByRole('radio').nth(choice).check();
    }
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
