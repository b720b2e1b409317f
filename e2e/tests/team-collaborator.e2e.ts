import type { Browser, Page, ViewportSize } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import { freePort, type RunningHost } from '../support/host';
import { browserForFile, hostForFile, openForAll } from '../support/lifecycle';
import { ModuleListPage } from '../support/pages/moduleList';
import { RecordFormPage } from '../support/pages/recordForm';
import { ownerWindow } from '../support/pages/shell';
import {
  SharingOwner,
  collaborator,
  invitation,
  launchCollaboratorBrowser,
  row,
  type Collaborator,
} from '../support/team';

// A collaborator's browser on the owner's sharing server, reached by a LAN name (no secure context),
// while the test plays the owner's device through the host's sharing commands.

const DIRECTORY = 'repertoire_transit';

let host: RunningHost;
let ownerBrowser: Browser;
let browser: Browser;
hostForFile((opened) => (host = opened));
browserForFile((opened) => (ownerBrowser = opened));
openForAll(
  launchCollaboratorBrowser,
  (opened) => opened.close(),
  (opened) => (browser = opened),
);

const awa = collaborator('awa', 'gestionnaire');
const lecteur = collaborator('lea', 'lecteur', { pin: '222222', password: 'lecture1', premierAcces: false });
const operateur = collaborator('omar', 'operateur', {
  pin: '333333',
  password: 'saisie01',
  premierAcces: false,
});
const dormeur = collaborator('dora', 'gestionnaire', {
  pin: '444444',
  password: 'dormeur1',
  premierAcces: false,
});

let owner: SharingOwner;
openForAll(
  async () => {
    const { page } = await ownerWindow(ownerBrowser, host.url, viewports.desktop);
    const sharing = new SharingOwner(
      page,
      {
        [DIRECTORY]: [
          row('rep-1', 1, {
            code_contact: 'REP-0001',
            nom_raison_sociale: 'Société Maritime du Golfe',
            categorie_contact: 'Armateur / Consignataire maritime',
            telephone: '+242 05 111 11 11',
            ville_pays: 'Pointe-Noire',
            statut: 'Partenaire actif',
          }),
          row('rep-2', 1, {
            code_contact: 'REP-0002',
            nom_raison_sociale: 'Brasserie du Littoral',
            categorie_contact: 'Client importateur entreprise',
            telephone: '+242 06 222 22 22',
            ville_pays: 'Brazzaville',
            statut: 'Client VIP régulier',
          }),
        ],
      },
      [awa, lecteur, operateur, dormeur],
    );
    return sharing;
  },
  (sharing) => sharing.page.context().close(),
  (sharing) => (owner = sharing),
);

async function collaboratorPage(
  path: string,
  viewport: ViewportSize = viewports.desktop,
  clock = false,
): Promise<Page> {
  const context = await browser.newContext({ viewport });
  if (clock) await context.clock.install();
  const page = await context.newPage();
  await page.goto(owner.collaboratorUrl(path));
  return page;
}

/** Direct sign-in of an account that has already chosen its own credentials. */
async function signInDirectly(page: Page, who: Collaborator): Promise<void> {
  await page.getByTestId('ecran-rejoindre-equipe').waitFor();
  await page.getByTestId('onglet-connexion-directe').click();
  await page.getByTestId('rejoindre-identifiant').fill(who.account.identifiant);
  await page.getByTestId('rejoindre-mdp').fill(who.password);
  await page.getByTestId('rejoindre-pin').fill(who.pin);
  await page.getByTestId('btn-connexion-equipe').click();
  await page.getByTestId('banniere-wifi-secondaire').waitFor({ timeout: 45_000 });
}

const banner = (page: Page) => page.getByTestId('statut-wifi-secondaire');
const sync = (page: Page) => page.getByTestId('btn-sync-wifi-maintenant').click();

async function openDirectory(page: Page): Promise<ModuleListPage> {
  await page.getByTestId('nav-module4').click();
  const list = new ModuleListPage(page, 'module4');
  await list.waitUntilShown();
  return list;
}

async function createContact(page: Page, name: string): Promise<void> {
  const list = new ModuleListPage(page, 'module4');
  await list.addButton.click();
  const form = new RecordFormPage(page);
  await form.fill('nom_raison_sociale', name);
  await form.fill('telephone', '+242 06 612 34 56');
  await form.fill('ville_pays', 'Pointe-Noire');
  await form.save();
  await form.root.waitFor({ state: 'detached' });
}

async function editContact(page: Page, name: string, fields: Record<string, string>): Promise<void> {
  const list = new ModuleListPage(page, 'module4');
  await list.row(name).getByTestId('modifier-ligne-module4').click();
  const form = new RecordFormPage(page);
  for (const [cle, value] of Object.entries(fields)) await form.fill(cle, value);
  await form.save();
}

describe('a collaborator on the owner sharing server', () => {
  let page: Page;

  it('joins with the invitation link, personalises its access, and sees the owner data', async () => {
    await owner.start(await freePort());
    owner.invitations = [invitation(awa, '042137', `http://127.0.0.1:${owner.port}`)];
    await owner.push();

    page = await collaboratorPage('/rejoindre-equipe?invite=042137');
    expect(await page.evaluate(() => [window.isSecureContext, 'subtle' in crypto])).toEqual([false, false]);
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await page.locator('.korvel-rejoindre-sous-titre').textContent()).toBe(
      'Quaivex · Transit Awa & Fils',
    );
    expect(await page.getByTestId('rejoindre-code').inputValue()).toBe('042137');
    await page.getByTestId('btn-valider-invitation').click();
    await expect
      .poll(() => page.getByTestId('info-rejoindre').textContent())
      .toBe(
        'Invitation validée pour Collaborateur awa. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
      );
    expect(await page.getByTestId('rejoindre-identifiant').inputValue()).toBe('awa');
    expect(await page.getByTestId('rejoindre-identifiant').getAttribute('readonly')).not.toBeNull();

    await page.getByTestId('rejoindre-mdp').fill(awa.password);
    await page.getByTestId('rejoindre-pin').fill(awa.pin);
    await page.getByTestId('rejoindre-nouveau-mdp').fill('personnel');
    await page.getByTestId('rejoindre-confirmation-mdp').fill('personnel');
    await page.getByTestId('rejoindre-nouveau-pin').fill('555555');
    await page.getByTestId('rejoindre-confirmation-pin').fill('555554');
    await page.getByTestId('btn-connexion-equipe').click();
    expect(await page.getByTestId('erreur-rejoindre').textContent()).toBe(
      'La confirmation du nouveau PIN ne correspond pas.',
    );
    await page.getByTestId('rejoindre-confirmation-pin').fill('555555');
    await page.getByTestId('btn-connexion-equipe').click();
    // The four digests are computed off the page's thread while the screen says so.
    await page.getByTestId('progression-rejoindre').waitFor();
    await page.getByTestId('banniere-wifi-secondaire').waitFor({ timeout: 45_000 });

    expect(await banner(page).textContent()).toBe(
      'Connecté au Wi-Fi équipe · Collaborateur awa (Gestionnaire)',
    );
    // The first-access form scrolled the page; the shell opens at its top, banner in sight.
    expect(await page.evaluate(() => window.scrollY)).toBe(0);
    expect(await page.evaluate(() => sessionStorage.getItem('korvel-wifi-secondary-token'))).toMatch(
      /^[0-9a-f]{64}$/,
    );
    expect(await page.getByTestId('shell-travail').getAttribute('data-ecran')).toBe('accueil');
    // Neither settings, team nor journal on a collaborator's device.
    expect(await page.getByTestId('nav-equipe').count()).toBe(0);
    expect(await page.getByTestId('bouton-parametres').count()).toBe(0);

    const list = await openDirectory(page);
    await expect.poll(() => list.rows.count()).toBe(2);

    const pulled = await owner.cycle();
    const personalised = pulled.comptes_maj?.find((account) => account.identifiant === 'awa');
    expect(personalised).toMatchObject({ premier_acces: false });
    expect(personalised?.pin_hash_hex).not.toBe(awa.account.pin_hash_hex);
    expect(pulled.sessions.map((session) => session.identifiant)).toEqual(['awa']);
  });

  it('creates and edits a record; the owner pulls both under the collaborator identifier', async () => {
    await createContact(page, 'Transports Kouilou');
    const list = new ModuleListPage(page, 'module4');
    await expect.poll(() => list.rows.count()).toBe(3);
    await editContact(page, 'Transports Kouilou', { ville_pays: 'Dolisie' });
    await expect.poll(() => list.row('Transports Kouilou').count()).toBe(1);

    const pulled = await owner.cycle();
    expect(
      pulled.mutations.map((mutation) => [mutation.type, mutation.utilisateur, mutation.record?.ville_pays]),
    ).toEqual([
      ['upsert', 'awa', 'Pointe-Noire'],
      ['upsert', 'awa', 'Dolisie'],
    ]);
    expect(pulled.mutations[1]?.record?.version_enregistrement).toBe(2);
    expect(
      owner.tables[DIRECTORY]!.find((contact) => contact.nom_raison_sociale === 'Transports Kouilou'),
    ).toMatchObject({
      ville_pays: 'Dolisie',
    });
  });

  it('keeps three edits queued while the owner server is stopped and replays them in order', async () => {
    await owner.stop();
    await sync(page);
    await expect.poll(() => banner(page).textContent()).toContain('Hors ligne (brouillons locaux actifs)');
    expect(
      await page
        .getByTestId('banniere-wifi-secondaire')
        .evaluate((el) => getComputedStyle(el).backgroundColor),
    ).toBe('rgb(180, 83, 9)');
    for (const name of ['Hors ligne Un', 'Hors ligne Deux', 'Hors ligne Trois'])
      await createContact(page, name);
    expect(await page.getByTestId('compteur-brouillons-wifi').textContent()).toBe(
      ' · 3 opération(s) en attente',
    );
    const list = new ModuleListPage(page, 'module4');
    await expect.poll(() => list.rows.count()).toBe(6);

    await owner.start(owner.port);
    await sync(page);
    await expect.poll(() => page.getByTestId('compteur-brouillons-wifi').count()).toBe(0);
    expect(await banner(page).textContent()).toContain('Connecté au Wi-Fi équipe');
    expect(await page.evaluate(() => localStorage.getItem('korvel-wifi-offline-queue'))).toBeNull();

    const pulled = await owner.cycle();
    expect(pulled.mutations.map((mutation) => mutation.record?.nom_raison_sociale)).toEqual([
      'Hors ligne Un',
      'Hors ligne Deux',
      'Hors ligne Trois',
    ]);
  });

  it('meets a stale version with the conflict dialog and keeps the local version as the next version', async () => {
    const list = new ModuleListPage(page, 'module4');
    await list.row('Brasserie du Littoral').getByTestId('modifier-ligne-module4').click();
    const form = new RecordFormPage(page);
    await form.fill('ville_pays', 'Ouesso');
    await owner.saves(DIRECTORY, 'rep-2', { ville_pays: 'Owando', telephone: '+242 06 999 99 99' });
    await form.save();

    const dialog = page.getByTestId('modal-conflits-sync');
    await dialog.waitFor();
    expect(await dialog.getByRole('heading').textContent()).toBe('Conflit de synchronisation (1 restant)');
    expect(await dialog.locator('thead th').allTextContents()).toEqual([
      'Champ',
      'Ma version locale (v2)',
      'Version distante / Maître (v2)',
    ]);
    expect(await dialog.locator('tr[data-differe] td:first-child').allTextContents()).toEqual([
      'Téléphone / WhatsApp',
      'Ville / Port',
    ]);
    await dialog.getByTestId('conflit-garder-local').click();
    await dialog.waitFor({ state: 'detached' });

    const pulled = await owner.cycle();
    expect(pulled.mutations).toHaveLength(1);
    expect(pulled.mutations[0]?.record).toMatchObject({
      id: 'rep-2',
      ville_pays: 'Ouesso',
      telephone: '+242 06 222 22 22',
      version_enregistrement: 3,
    });
  });

  it('drops both conflicts of a replay with "Reporter"', async () => {
    await owner.stop();
    await sync(page);
    await expect.poll(() => banner(page).textContent()).toContain('Hors ligne');
    await editContact(page, 'Société Maritime du Golfe', { ville_pays: 'Impfondo' });
    await editContact(page, 'Transports Kouilou', { ville_pays: 'Nkayi' });
    // The banner's count follows the queue's write, which may land after the form has closed.
    await expect
      .poll(() => page.getByTestId('compteur-brouillons-wifi').textContent())
      .toBe(' · 2 opération(s) en attente');
    for (const contact of owner.tables[DIRECTORY]!.filter((one) =>
      ['Société Maritime du Golfe', 'Transports Kouilou'].includes(String(one.nom_raison_sociale)),
    )) {
      contact.version_enregistrement = Number(contact.version_enregistrement) + 1;
    }
    await owner.start(owner.port);
    await sync(page);

    const dialog = page.getByTestId('modal-conflits-sync');
    await dialog.waitFor();
    expect(await dialog.getByRole('heading').textContent()).toBe('Conflit de synchronisation (2 restants)');
    await dialog.getByRole('button', { name: 'Reporter' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await page.getByTestId('compteur-brouillons-wifi').count()).toBe(0);
    expect((await owner.cycle()).mutations).toEqual([]);
  });

  it('returns to the join screen with the server message when the owner revokes the device', async () => {
    const { sessions } = await owner.cycle();
    await owner.revoke(sessions[0]!.session_id);
    await sync(page);
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await page.getByTestId('erreur-rejoindre').textContent()).toBe(
      'Session révoquée par le Propriétaire.',
    );
    expect(await page.evaluate(() => sessionStorage.getItem('korvel-wifi-secondary-token'))).toBeNull();
    await page.context().close();
  });
});

describe('rights of the other roles, enforced by the owner device', () => {
  async function mutate(page: Page, body: Record<string, unknown>): Promise<[number, unknown]> {
    return page.evaluate(async (mutation) => {
      const token = sessionStorage.getItem('korvel-wifi-secondary-token') ?? '';
      const answer = await fetch('/api/wifi/mutate', {
        method: 'POST',
        headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
        body: JSON.stringify(mutation),
      });
      return [answer.status, ((await answer.json()) as { erreur?: string }).erreur];
    }, body);
  }

  it('a reader sees the data without any way to change it, and the owner refuses its changes', async () => {
    const page = await collaboratorPage('/');
    await signInDirectly(page, lecteur);
    expect(await banner(page).textContent()).toContain('(Lecteur)');
    const list = await openDirectory(page);
    await expect.poll(() => list.rows.count()).toBeGreaterThan(0);
    expect(await list.addButton.count()).toBe(0);
    expect(await page.getByTestId('modifier-ligne-module4').count()).toBe(0);
    expect(
      await mutate(page, {
        op_uuid: 'l1',
        type: 'upsert',
        table: DIRECTORY,
        record: { id: 'rep-1', nom: 'x' },
      }),
    ).toEqual([403, 'Rôle Lecteur : accès strictement en lecture seule.']);
    await page.context().close();
  });

  it('an operator may write but not delete', async () => {
    const page = await collaboratorPage('/');
    await signInDirectly(page, operateur);
    const list = await openDirectory(page);
    await expect.poll(() => list.rows.count()).toBeGreaterThan(0);
    expect(await list.addButton.count()).toBe(1);
    expect(await list.selectionDeleteButton().count()).toBe(0);
    expect(await mutate(page, { op_uuid: 'o1', type: 'delete', table: DIRECTORY, id: 'rep-1' })).toEqual([
      403,
      'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.',
    ]);
    await page.context().close();
  });
});

describe("the join screen in the device's theme", () => {
  const theme = (page: Page) => page.evaluate(() => document.documentElement.getAttribute('data-theme'));
  const pageColour = (page: Page) =>
    page.getByTestId('ecran-rejoindre-equipe').evaluate((el) => getComputedStyle(el).backgroundColor);

  it('wears the theme stored on the device, and the one chosen in the session after logging out', async () => {
    const context = await browser.newContext({ viewport: viewports.desktop });
    // Stored once per tab, before the first load: the theme chosen later must survive the next loads.
    await context.addInitScript(() => {
      if (sessionStorage.getItem('theme-pose') === null) {
        localStorage.setItem('korvel-theme', 'sombre');
        sessionStorage.setItem('theme-pose', '1');
      }
    });
    const page = await context.newPage();
    await page.goto(owner.collaboratorUrl('/'));
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await theme(page)).toBe('sombre');
    const dark = await pageColour(page);

    await signInDirectly(page, operateur);
    await page.getByTestId('bouton-theme').click();
    expect(await theme(page)).toBe('clair');
    await page.getByTestId('btn-deconnexion-wifi').click();
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await theme(page)).toBe('clair');
    expect(await pageColour(page)).not.toBe(dark);
    await context.close();
  });
});

describe('an offline queue on a shared phone', () => {
  it('stays with the account that made it: told at log-out, never sent by another, replayed at its return', async () => {
    const page = await collaboratorPage('/');
    await signInDirectly(page, dormeur);
    await openDirectory(page);
    await owner.stop();
    await sync(page);
    await expect.poll(() => banner(page).textContent()).toContain('Hors ligne');
    await createContact(page, 'Brouillon de Dora');
    expect(await page.getByTestId('compteur-brouillons-wifi').textContent()).toBe(
      ' · 1 opération(s) en attente',
    );
    await page.getByTestId('btn-deconnexion-wifi').click();
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await page.getByTestId('erreur-rejoindre').textContent()).toBe(
      "Vous avez été déconnecté de l'équipe. 1 opération(s) hors ligne de Collaborateur dora restent en " +
        'attente sur cet appareil : elles seront envoyées à sa prochaine connexion.',
    );

    await owner.start(owner.port);
    await signInDirectly(page, operateur);
    expect(await page.getByTestId('compteur-brouillons-wifi').count()).toBe(0);
    await sync(page);
    const list = await openDirectory(page);
    await expect.poll(() => list.rows.count()).toBeGreaterThan(0);
    expect(await list.row('Brouillon de Dora').count()).toBe(0);
    expect((await owner.cycle()).mutations).toEqual([]);
    await page.getByTestId('btn-deconnexion-wifi').click();

    await signInDirectly(page, dormeur);
    await sync(page);
    await expect.poll(() => page.getByTestId('compteur-brouillons-wifi').count()).toBe(0);
    const pulled = await owner.cycle();
    expect(
      pulled.mutations.map((mutation) => [mutation.utilisateur, mutation.record?.nom_raison_sociale]),
    ).toEqual([['dora', 'Brouillon de Dora']]);
    await page.context().close();
  });
});

describe("a collaborator's page left hidden", () => {
  it('logs out when shown again after 5 minutes hidden', async () => {
    const page = await collaboratorPage('/', viewports.phone, true);
    await signInDirectly(page, dormeur);
    const setVisibility = (state: 'hidden' | 'visible') =>
      page.evaluate((value) => {
        Object.defineProperty(document, 'visibilityState', { value, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
    await setVisibility('hidden');
    await page.clock.fastForward('05:01');
    await setVisibility('visible');
    await page.getByTestId('ecran-rejoindre-equipe').waitFor();
    expect(await page.getByTestId('erreur-rejoindre').textContent()).toBe(
      "Session Wi-Fi fermée après 5 minutes d'inactivité.",
    );
    await page.context().close();
  });
});
