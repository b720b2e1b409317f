import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { viewports } from '../support/browser';
import type { RunningHost } from '../support/host';
import { browserForFile, hostForFile, openForAll, windowForBlock } from '../support/lifecycle';
import { ModuleListPage } from '../support/pages/moduleList';
import { RecordFormPage } from '../support/pages/recordForm';
import { ShellPage } from '../support/pages/shell';
import { readStoredAll, readStoredEntry } from '../support/pages/storage';
import { TeamPage } from '../support/pages/team';
import { serveFolder, type StaticServer } from '../support/staticServer';
import { TeamClient } from '../support/teamClient';
import { signedInWindow } from '../support/window';

const OWNER = { identifiant: 'gerant', pin: '482916' };
const AWA = {
  nomComplet: 'Awa Diallo',
  identifiant: 'Awa',
  motDePasse: 'initial-1',
  pin: '314159',
  telephone: '+242 06 612 34 56',
};

let host: RunningHost;
let browser: Browser;
hostForFile((started) => (host = started));
browserForFile((started) => (browser = started));

interface JournalRow {
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  horodatage: string;
}

async function journal(page: Page): Promise<JournalRow[]> {
  const rows = (await readStoredAll(page, 'journal')) as JournalRow[];
  return rows.sort((a, b) => a.horodatage.localeCompare(b.horodatage));
}

async function eventually<T>(
  read: () => Promise<T>,
  accept: (value: T) => boolean,
  what: string,
): Promise<T> {
  const deadline = Date.now() + 15_000;
  for (;;) {
    const value = await read();
    if (accept(value)) return value;
    if (Date.now() > deadline) throw new Error(`${what}: still ${JSON.stringify(value)}`);
    await new Promise((done) => setTimeout(done, 200));
  }
}

/** What zbarimg reads in a PNG picture. */
function decodeQr(png: Buffer): string {
  const folder = mkdtempSync(join(tmpdir(), 'quaivex-qr-'));
  try {
    const file = join(folder, 'qr.png');
    writeFileSync(file, png);
    return execFileSync('zbarimg', ['--quiet', '--raw', file], { encoding: 'utf8' }).trim();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

describe('the owner shares its data with a collaborator', () => {
  let page: Page;
  let team: TeamPage;
  let urlBase = '';
  let code = '';
  let link = '';
  let client: TeamClient;

  windowForBlock(
    async () => {
      const window = await signedInWindow(browser, host.url, OWNER, { viewport: viewports.desktop });
      await window.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.url });
      return window;
    },
    (window) => {
      page = window.page;
      team = new TeamPage(page);
    },
  );

  it('starts sharing from the team screen, with its address in the badge and the journal', async () => {
    await new ShellPage(page).goTo('desktop', 'equipe');
    expect(await team.badge.textContent()).toBe('Serveur Wi-Fi arrêté');
    urlBase = await team.startSharing();
    expect(urlBase).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
    expect(await team.message.textContent()).toBe(
      `Partage Wi-Fi local actif sur ${urlBase}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
    );
    expect(await team.toggle.textContent()).toBe('Arrêter le partage Wi-Fi');
    expect(await team.devices.locator('h3').textContent()).toBe('Appareils secondaires connectés (0)');
    expect((await journal(page)).at(-1)).toMatchObject({
      utilisateur: 'gerant',
      action: 'DEMARRAGE_WIFI_LOCAL',
      cible: urlBase,
      details: 'actif',
    });
  });

  it('creates a collaborator with an invitation: code, exact link, message and a QR code of the link', async () => {
    ({ code, link } = await team.createCollaborator(AWA));
    expect(code).toMatch(/^\d{6}$/);
    expect(link).toBe(`${urlBase}/rejoindre-equipe?invite=${code}`);
    expect(await team.message.textContent()).toBe(
      `Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`,
    );
    const text = (await team.invitationText.textContent()) ?? '';
    expect(text.split('\n')).toEqual(
      expect.arrayContaining(['Bonjour *Awa Diallo*,', link, `Code d'invitation : *${code}*`]),
    );
    expect(await page.getByTestId('input-collab-nom').inputValue()).toBe('');
    expect(await page.getByTestId('input-collab-pin').inputValue()).toBe('');

    expect(await team.qr.boundingBox()).toMatchObject({ width: 176, height: 176 });
    expect(await team.invitation.locator('figcaption').textContent()).toBe('Scanner pour rejoindre');
    expect(decodeQr(await team.qr.screenshot())).toBe(link);

    expect(await team.firstAccess('awa').textContent()).toBe('À personnaliser');
    const stored = (await readStoredEntry(page, 'meta', 'invitations_equipe')) as {
      valeur: { code: string }[];
    };
    expect(stored.valeur.map((entry) => entry.code)).toEqual([code]);
    expect((await journal(page)).at(-1)).toMatchObject({
      action: 'AJOUT_COLLABORATEUR',
      cible: 'awa',
      details: 'operateur',
    });
  });

  it('copies the link and the message, and hands the invitation to WhatsApp through the host', async () => {
    await page.getByTestId('btn-copier-lien').click();
    await page.locator('[data-testid="message-equipe"]:has-text("Lien d\'invitation exact copié")').waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(link);

    await page.getByTestId('btn-copier-invitation').click();
    await page.locator('[data-testid="message-equipe"]:has-text("Message d\'invitation copié")').waitFor();
    const message = (await team.invitationText.textContent()) ?? '';
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(message);

    await page.getByTestId('btn-whatsapp-invitation').click();
    const opened = await eventually(
      async () => host.openedTargets(),
      (targets) => targets.length > 0,
      'WhatsApp link',
    );
    expect(opened.at(-1)).toBe(`https://wa.me/242066123456?text=${encodeURIComponent(message)}`);
  });

  it('lists the device that signed in, and shows its first access done after the next pull', async () => {
    client = new TeamClient(urlBase);
    await client.joinAndSignIn(code, AWA);
    await eventually(
      () => team.deviceRows().count(),
      (count) => count === 1,
      'device rows',
    );
    const cells = await team.deviceRows().first().locator('td').allTextContents();
    expect(cells.slice(0, 3)).toEqual(['Awa Diallo (awa)', 'Opérateur', 'Téléphone / Tablette Android']);
    expect(cells[3]).toMatch(/^\d{2}:\d{2}:\d{2}$/);
    await eventually(
      () => team.firstAccess('awa').textContent(),
      (text) => text === 'Personnalisé',
      'first access',
    );
    const stored = (await readStoredAll(page, 'comptes')) as {
      identifiant: string;
      premier_acces?: boolean;
    }[];
    expect(stored.find((account) => account.identifiant === 'awa')?.premier_acces).toBe(false);
    // The owner's page learns of the device by its handle only.
    expect(await page.content()).not.toContain(client.token);
  });

  it("applies a collaborator's change to the owner's store, journalled under the collaborator", async () => {
    const record = {
      id: 'e2e-caisse-1',
      numero_piece: 'QT-0001',
      libelle_operation: 'Provision dossier D-17',
      montant_entree: 250000,
      montant_sortie: 0,
    };
    const answer = await client.mutate({
      op_uuid: 'e2e-op-1',
      type: 'upsert',
      table: 'caisse_transit',
      record,
      cree_le: new Date().toISOString(),
    });
    expect(answer.status).toBe(200);
    const stored = await eventually(
      () => readStoredEntry(page, 'caisse_transit', record.id),
      (value) => value !== undefined,
      'record pulled by the owner',
    );
    expect(stored).toMatchObject({ ...record, op_uuid: 'e2e-op-1', version_enregistrement: 1 });
    expect((await journal(page)).filter((row) => row.cible === `caisse_transit:${record.id}`)).toEqual([
      expect.objectContaining({ utilisateur: 'awa', action: 'CREATION', details: 'version=1' }),
    ]);
    // The collaborator's next read holds the owner's copy, stamped by the owner's store.
    const snapshot = await eventually(
      () => client.snapshot(),
      (read) =>
        (
          (read.body.tables as Record<string, { id: string; modifie_le: string }[]>).caisse_transit ?? []
        ).some(
          (row) => row.id === record.id && row.modifie_le === (stored as { modifie_le: string }).modifie_le,
        ),
      'snapshot pushed after the change',
    );
    expect(snapshot.status).toBe(200);
  });

  it("shows a collaborator's changes in the owner's open list and settles the owner's stale edit in the dialog", async () => {
    const shell = new ShellPage(page);
    await shell.goTo('desktop', 'module5');
    const list = new ModuleListPage(page, 'module5');
    await list.search.fill('QT-');
    await list.row('QT-0001').waitFor();

    const piece = {
      id: 'e2e-caisse-2',
      numero_piece: 'QT-0002',
      date_operation: '14/12/2026',
      type_operation: 'Provision / Honoraires client',
      libelle_operation: 'Provision dossier D-18',
      mode_paiement: 'Espèces',
      montant_entree: 100000,
      montant_sortie: 0,
      statut: 'Validé',
    };
    const created = await client.mutate({
      op_uuid: 'e2e-op-3',
      type: 'upsert',
      table: 'caisse_transit',
      record: piece,
      cree_le: new Date().toISOString(),
    });
    expect(created.status).toBe(200);
    // A few cycles of 2 s at most, without leaving the list.
    await list.row('QT-0002').waitFor({ timeout: 10_000 });
    expect(await list.search.inputValue()).toBe('QT-');

    // The owner edits that piece while the collaborator changes it.
    await list.row('QT-0002').getByTestId('modifier-ligne-module5').click();
    const form = new RecordFormPage(page);
    await form.fill('libelle_operation', 'Saisie du gérant');
    const edited = await client.mutate({
      op_uuid: 'e2e-op-4',
      type: 'upsert',
      table: 'caisse_transit',
      record: { ...piece, libelle_operation: 'Changé par Awa' },
      base_version: 1,
      cree_le: new Date().toISOString(),
    });
    expect(edited.status).toBe(200);
    await eventually(
      () => readStoredEntry(page, 'caisse_transit', 'e2e-caisse-2'),
      (value) =>
        (value as { libelle_operation?: string } | undefined)?.libelle_operation === 'Changé par Awa',
      "the collaborator's edit pulled",
    );
    expect(await form.field('libelle_operation').inputValue()).toBe('Saisie du gérant');

    await form.save();
    const dialog = page.getByTestId('modal-conflits-sync');
    await dialog.waitFor();
    expect(await dialog.locator('thead th').allTextContents()).toEqual([
      'Champ',
      'Ma version locale (v1)',
      'Version distante / Maître (v2)',
    ]);
    expect(await dialog.locator('tr[data-differe] td:first-child').allTextContents()).toEqual([
      'Motif & N° dossier',
    ]);
    await dialog.getByTestId('conflit-garder-local').click();
    await dialog.waitFor({ state: 'detached' });
    await list.row('Saisie du gérant').waitFor();
    expect(await readStoredEntry(page, 'caisse_transit', 'e2e-caisse-2')).toMatchObject({
      libelle_operation: 'Saisie du gérant',
      version_enregistrement: 3,
    });
    expect((await journal(page)).at(-1)).toMatchObject({
      utilisateur: 'gerant',
      action: 'CONFLIT_RESOLU_LOCAL',
      cible: 'caisse_transit:e2e-caisse-2',
      details: 'version=3',
    });
    await shell.goTo('desktop', 'equipe');
  });

  it('revokes the device by its handle: the row goes and the collaborator is refused at once', async () => {
    const rowId = (await team.deviceRows().first().getAttribute('data-testid')) ?? '';
    const handle = rowId.replace('ligne-appareil-', '');
    await page.getByTestId(`btn-revoquer-appareil-${handle}`).click();
    await team.message
      .filter({
        hasText: 'Appareil « awa (Téléphone / Tablette Android) » déconnecté et révoqué immédiatement.',
      })
      .waitFor();
    expect(await team.deviceRows().count()).toBe(0);
    const refused = await client.mutate({
      op_uuid: 'e2e-op-2',
      type: 'delete',
      table: 'caisse_transit',
      id: 'x',
    });
    expect(refused).toEqual({
      status: 401,
      body: { ok: false, erreur: 'Session révoquée par le Propriétaire.' },
    });
    expect((await journal(page)).at(-1)).toMatchObject({
      utilisateur: 'gerant',
      action: 'REVOCATION_APPAREIL_WIFI',
      cible: 'awa (Téléphone / Tablette Android)',
      details: handle.slice(0, 10),
    });
    expect(client.token.startsWith(handle.slice(0, 10))).toBe(false);
  });

  it('stops sharing', async () => {
    await team.toggle.click();
    await team.badge.filter({ hasText: 'Serveur Wi-Fi arrêté' }).waitFor();
    // The badge follows the host's state, the message line the end of the action: either may come first.
    await expect
      .poll(() => team.message.textContent())
      .toBe('Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.');
    expect(await team.devices.count()).toBe(0);
    expect((await journal(page)).at(-1)).toMatchObject({ action: 'ARRET_WIFI_LOCAL', cible: 'serveur_lan' });
  });
});

describe('the team screen in a browser without the desktop host', () => {
  let server: StaticServer;
  openForAll(
    () => serveFolder(resolve(__dirname, '../../app/dist')),
    (opened) => opened.close(),
    (opened) => (server = opened),
  );

  it('explains that sharing needs the installed application, and still creates invitations', async () => {
    const { context, page } = await signedInWindow(browser, server.url, OWNER, {
      viewport: viewports.desktop,
    });
    try {
      const team = new TeamPage(page);
      await new ShellPage(page).goTo('desktop', 'equipe');
      await team.toggle.click();
      expect(await team.message.textContent()).toBe(
        "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
      );
      expect(await team.badge.textContent()).toBe('Serveur Wi-Fi arrêté');
      const { code, link } = await team.createCollaborator({ ...AWA, identifiant: 'binta' });
      expect(link).toBe(`${server.url.replace(/\/$/, '')}/rejoindre-equipe?invite=${code}`);
    } finally {
      await context.close();
    }
  });
});
