import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, windowForBlock } from '../support/lifecycle';
import { ConnexionPage } from '../support/pages/connexion';
import { ownerWindow, ShellPage } from '../support/pages/shell';
import { putStored } from '../support/pages/storage';
import { openWindow } from '../support/window';

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

const OWNER_PIN = '135790';
const SAMPLE_OFFER = 'Charger des exemples (5 modules)';

function importFiles(count: number): Record<string, unknown>[] {
  const instant = new Date().toISOString();
  return Array.from({ length: count }, (_, index) => ({
    id: `e2e-dossier-${String(index).padStart(4, '0')}`,
    op_uuid: `e2e-op-${index}`,
    numero_dossier: `DT-${index}`,
    statut: 'Ouvert',
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
  }));
}

/**
 * Records, from now on, what the dashboard's total reads in the first DOM state that holds it (the state
 * the next frame paints) and whether the sample offer ever shows.
 */
async function watchDashboard(page: Page): Promise<void> {
  await page.evaluate((offer) => {
    const seen = { firstTotal: null as string | null, offerShown: false };
    (window as unknown as { dashboardSeen: typeof seen }).dashboardSeen = seen;
    new MutationObserver(() => {
      if (document.body.textContent?.includes(offer)) seen.offerShown = true;
      const total = document.querySelector('[data-testid="kpi-total-fiches"]');
      if (total && seen.firstTotal === null) seen.firstTotal = total.textContent;
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  }, SAMPLE_OFFER);
}

function dashboardSeen(page: Page): Promise<{ firstTotal: string | null; offerShown: boolean }> {
  return page.evaluate(
    () =>
      (window as unknown as { dashboardSeen: { firstTotal: string | null; offerShown: boolean } })
        .dashboardSeen,
  );
}

async function lockAndUnlock(page: Page, shell: ShellPage): Promise<void> {
  await shell.lockButton.click();
  const connexion = new ConnexionPage(page);
  await connexion.waitUntilShown();
  await connexion.signIn(OWNER_PIN);
  await shell.waitUntilShown();
}

describe('lock and unlock', () => {
  let page: Page;
  let shell: ShellPage;
  windowForBlock(
    () => ownerWindow(browser, host.url, viewports.desktop),
    (opened) => ({ page, shell } = opened),
  );

  it('paints the dashboard with the stored records from its first frame, never offering the samples', async () => {
    await putStored(page, 'dossiers_transit', importFiles(500));
    // Records put past the store are taken into the counts once the window next starts and has checked
    // the table behind its first screen.
    await page.reload();
    await shell.waitUntilShown();
    await page.getByTestId('compte-module1').filter({ hasText: '500' }).waitFor();
    await shell.lockButton.click();
    const connexion = new ConnexionPage(page);
    await connexion.waitUntilShown();
    await watchDashboard(page);
    await connexion.signIn(OWNER_PIN);
    await shell.waitUntilShown();
    await page.getByTestId('compte-module1').filter({ hasText: '500' }).waitFor();

    expect(await dashboardSeen(page)).toEqual({ firstTotal: '500', offerShown: false });
    expect(await page.getByText(SAMPLE_OFFER).count()).toBe(0);
  });

  it('keeps the audit verification line and the settings message', async () => {
    await shell.goTo('desktop', 'journal');
    await page.getByTestId('btn-verifier-journal').click();
    const verification = page.getByTestId('resultat-journal');
    await verification.filter({ hasText: 'Chaîne SHA-256 intacte' }).waitFor();
    const verified = await verification.textContent();

    await shell.goTo('desktop', 'parametres');
    await page.getByTestId('param-orientation-fiche-landscape').click();
    const message = page.getByTestId('message-parametres');
    const saved = 'Orientation des fiches individuelles enregistrée : Paysage.';
    await message.filter({ hasText: saved }).waitFor();

    await lockAndUnlock(page, shell);
    expect(await shell.screen()).toBe('accueil');
    await shell.goTo('desktop', 'journal');
    expect(await verification.textContent()).toBe(verified);
    await shell.goTo('desktop', 'parametres');
    expect(await message.textContent()).toContain(saved);
  });
});

describe('display preferences at start', () => {
  it('shows a stored dark theme and form display on the loading text', async () => {
    const { context, page } = await openWindow(browser, host.url, {
      viewport: viewports.desktop,
      beforeLoad: async (blank) => {
        await blank.addInitScript(() => {
          localStorage.setItem('korvel-theme', 'sombre');
          localStorage.setItem(
            'korvel-form-affichage',
            JSON.stringify({ hauteurChampPx: 52, espacementLibellePx: 12, personnaliseParUtilisateur: true }),
          );
          const seen = { theme: null as string | null, colour: '', fieldHeight: '' };
          (window as unknown as { loadingSeen: typeof seen }).loadingSeen = seen;
          // The page's own loading text shows first, then the application's until the first screen:
          // the theme must hold from the first (before the style sheet has even arrived), the colours and
          // the form display by the last.
          new MutationObserver((_records, observer) => {
            const loading = document.querySelector('[data-testid="ecran-chargement"]');
            if (!loading) {
              if (seen.theme !== null) observer.disconnect();
              return;
            }
            const root = document.documentElement;
            seen.theme ??= root.getAttribute('data-theme');
            seen.colour = getComputedStyle(loading).color;
            seen.fieldHeight = root.style.getPropertyValue('--korvel-field-height');
          }).observe(document, { childList: true, subtree: true });
        });
      },
    });
    await page.getByTestId('assistant-proprietaire').or(page.getByTestId('ecran-connexion')).waitFor();
    const seen = await page.evaluate(() => (window as unknown as { loadingSeen: unknown }).loadingSeen);
    expect(seen).toEqual({ theme: 'sombre', colour: 'rgb(242, 243, 245)', fieldHeight: '52px' });
    await context.close();
  });
});
