import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { isPhoneViewport, viewports } from '../support/browser';
import { contrastFaults } from '../support/contrast';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { AssistantPage } from '../support/pages/assistant';
import { ConnexionPage, lockButton } from '../support/pages/connexion';
import { openModule } from '../support/pages/moduleList';
import { RecordFormPage } from '../support/pages/recordForm';
import { ShellPage, type ViewportName } from '../support/pages/shell';
import { readStoredEntry } from '../support/pages/storage';
import { TeamPage } from '../support/pages/team';
import { answerModule2Rightly } from '../support/pages/training';
import { ViewerPage } from '../support/pages/viewer';
import { openWindow, type AppWindow } from '../support/window';

// Every screen, in both themes, at desktop and phone sizes: text at 4.5:1 (large text 3:1), field borders
// and icons at 3:1 against what lies behind them. Each block walks the screens in one window, in order.

const PIN = '135790';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

const windows = [
  ['desktop', 'clair'],
  ['desktop', 'sombre'],
  ['phone', 'clair'],
  ['phone', 'sombre'],
] as const;

describe.each(windows)('%s window, theme %s', (size: ViewportName, theme) => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    async (): Promise<AppWindow> => {
      const window = await openWindow(browser, host.url, {
        viewport: viewports[size],
        beforeLoad: async (blank) => {
          await blank.addInitScript((chosen) => localStorage.setItem('korvel-theme', chosen), theme);
        },
      });
      shell = new ShellPage(window.page);
      return window;
    },
    (opened) => ({ page } = opened),
  );

  // Soft: a screen with faults still leads to the next one, so one run lists every fault.
  async function expectReadable(): Promise<void> {
    expect(await page.evaluate(() => document.documentElement.getAttribute('data-theme'))).toBe(theme);
    expect.soft(await contrastFaults(page)).toEqual([]);
  }

  it('owner assistant, with an error shown', async () => {
    const assistant = new AssistantPage(page);
    await assistant.waitUntilShown();
    await expectReadable();
    await assistant.pin.fill('12');
    await assistant.creer.click();
    await assistant.erreur.waitFor();
    await expectReadable();
    await assistant.createOwner(PIN);
    await shell.waitUntilShown();
  });

  it('dashboard offering the samples, then with its cards', async () => {
    await expectReadable();
    await page.getByTestId('charger-exemples-accueil').click();
    await page.getByTestId('kpi-total-fiches').filter({ hasText: /^15$/ }).waitFor();
    await expectReadable();
  });

  it.each(['module1', 'module2', 'module3', 'module4', 'module5'])('list of %s', async (moduleId) => {
    const list = await openModule(page, moduleId);
    await list.rows.first().waitFor();
    await expectReadable();
  });

  it('record view', async () => {
    const list = await openModule(page, 'module1');
    if (isPhoneViewport(page)) {
      await list.rows.first().getByTestId('btn-actions-ligne-module1').click();
      await expectReadable();
      await page.getByTestId('action-ouvrir-module1').click();
    } else {
      await list.rows.first().getByRole('button', { name: 'Ouvrir', exact: true }).click();
    }
    await page.getByTestId('fiche-module1').waitFor();
    await expectReadable();
  });

  it('record form with its errors, its calendar and its leave dialog', async () => {
    const list = await openModule(page, 'module1');
    await list.addButton.click();
    const form = new RecordFormPage(page);
    await form.root.waitFor();
    await expectReadable();
    await form.field('reference_bl').fill('');
    await form.save();
    await form.error('reference_bl').waitFor();
    await expectReadable();
    await form.calendarButton('date_arrivee').click();
    await form.calendar('date_arrivee').waitFor();
    await expectReadable();
    await page.keyboard.press('Escape');
    await form.fill('reference_bl', 'BL-CONTRASTE');
    await form.cancel();
    await form.leaveDialog().waitFor();
    await expectReadable();
    await page.getByTestId('btn-abandonner-saisie').click();
    await form.root.waitFor({ state: 'detached' });
  });

  it('list tools and the A4 preview', async () => {
    const list = await openModule(page, 'module3');
    if (isPhoneViewport(page)) {
      await list.toolsDrawerButton.click();
      await expectReadable();
    }
    await page.getByTestId('apercu-module3').click();
    const viewer = new ViewerPage(page);
    await viewer.root.waitFor();
    await viewer.sheet.waitFor();
    await expectReadable();
    await page.keyboard.press('Escape');
    await viewer.root.waitFor({ state: 'detached' });
  });

  it('settings with a message, and the backup dialog with its error', async () => {
    await shell.goTo(size, 'parametres');
    await page.getByTestId('btn-reset-orientation').click();
    await page.getByTestId('message-parametres').waitFor();
    await expectReadable();
    await page.getByTestId('btn-exporter-sauvegarde').click();
    const dialog = page.getByTestId('modal-sauvegarde');
    await dialog.waitFor();
    await expectReadable();
    await page.getByTestId('input-phrase-sauvegarde').fill('court');
    await page.getByTestId('confirmer-sauvegarde').click();
    await page.getByTestId('erreur-sauvegarde').waitFor();
    await expectReadable();
    await dialog.getByRole('button', { name: 'Annuler', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  it('team screen with an invitation, and the join screen it leads to', async () => {
    await shell.goTo(size, 'equipe');
    const team = new TeamPage(page);
    await team.startSharing();
    await team.createCollaborator({
      nomComplet: 'Awa Diallo',
      identifiant: `awa-${size}-${theme}`,
      motDePasse: 'initial-1',
      pin: '314159',
    });
    await expectReadable();

    const join = await page.context().newPage();
    await join.goto((await team.link.textContent()) ?? '');
    await join.getByTestId('ecran-rejoindre-equipe').waitFor();
    // Shown before any preference applies, so always in the light theme.
    expect.soft(await contrastFaults(join)).toEqual([]);
    await join.close();
    await team.toggle.click();
    await page.locator('[data-testid="badge-serveur-wifi"]:text-is("Serveur Wi-Fi arrêté")').waitFor();
  });

  it('conflict dialog of a package that changes a record edited here too', async () => {
    await shell.goTo(size, 'equipe');
    const local = (await readStoredEntry(page, 'dossiers_transit', 'ex-module1-1')) as Record<
      string,
      unknown
    >;
    const paquet = {
      version_format: 1,
      appareil_emetteur: 'poste-voisin',
      genere_le: new Date().toISOString(),
      tables: { dossiers_transit: [{ ...local, navire: 'MSC Abidjan (poste voisin)' }] },
      tombstones: [],
    };
    await page.getByTestId('input-importer-paquet-sync').setInputFiles({
      name: 'sync-qvx-1.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(paquet)),
    });
    const dialog = page.getByTestId('modal-conflits-sync');
    await dialog.getByText('MSC Abidjan (poste voisin)').waitFor();
    await expectReadable();
    await dialog.getByRole('button', { name: 'Reporter', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  it('training screen with an evaluation, its result and a certificate sheet', async () => {
    await shell.goTo(size, 'formation');
    await expectReadable();
    await page.getByTestId('evaluer-module2').click();
    const quiz = page.getByTestId('quiz-formation');
    await quiz.waitFor();
    await expectReadable();
    await answerModule2Rightly(quiz);
    await page.getByTestId('soumettre-quiz-formation').click();
    await page.getByTestId('message-formation').waitFor();
    await expectReadable();
    await page.getByTestId('certificat-module2').click();
    const sheet = page.getByTestId('feuille-titre');
    await sheet.getByTestId('apercu-titre').waitFor();
    await expectReadable();
    await sheet.getByRole('button', { name: 'Fermer', exact: true }).click();
    await sheet.waitFor({ state: 'detached' });
  });

  it('audit journal with its verification', async () => {
    await shell.goTo(size, 'journal');
    await page.getByTestId('btn-verifier-journal').click();
    await page.getByTestId('resultat-journal').waitFor();
    await expectReadable();
  });

  it.each(['aide', 'apropos'])('%s', async (screen) => {
    await shell.goTo(size, screen);
    await expectReadable();
  });

  it('sign-in screen, with a wrong PIN', async () => {
    await lockButton(page).click();
    const connexion = new ConnexionPage(page);
    await connexion.waitUntilShown();
    await expectReadable();
    await connexion.signIn('000000');
    await connexion.erreur.waitFor();
    await expectReadable();
  });
});
