import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Account, CollaboratorInput } from '../../accounts';
import { hasherWithIterationsForTests } from '../../accounts/credentials';
import type { StatutServeurWifi } from '../../platform/host';
import { readMeta, saveRecord } from '../../store';
import type { LocalStore } from '../../store';
import { readJournal } from '../../store/journal/journal';
import { openFreshStore } from '../../store/testing';
import { OwnerSharing } from './ownerSharing';
import type { SharingHost } from './ownerSharing';
import { STOPPED_STATUS } from './serverStatus';
import {
  TEAM_MESSAGES,
  createTeamMember,
  inviteAgain,
  revokeDevice,
  toggleAccount,
  toggleSharing,
  validateCode,
} from './teamActions';
import type { ActionContext } from './teamActions';

const RUNNING: StatutServeurWifi = {
  actif: true,
  ip: '192.168.1.20',
  port: 47821,
  url_base: 'http://192.168.1.20:47821',
  sessions: [],
  revision: 2,
};

const owner: Account = {
  id: '00-owner',
  identifiant: 'Admin',
  nom_complet: 'Jean Moukala',
  role: 'proprietaire',
  sel_hex: '0'.repeat(32),
  pin_hash_hex: '1'.repeat(64),
  actif: true,
  cree_le: '2026-11-29T08:00:00.000Z',
};

const awaInput: CollaboratorInput = {
  nomComplet: ' Awa Diallo ',
  identifiant: ' Awa ',
  motDePasse: 'secret1',
  pin: '123456',
  role: 'operateur',
  telephoneWhatsapp: ' +242 06 111 22 33 ',
};

function host(): SharingHost {
  return {
    demarrerServeurWifi: vi.fn(async () => RUNNING),
    arreterServeurWifi: vi.fn(async () => undefined),
    etatServeurWifi: vi.fn(async () => STOPPED_STATUS),
    majSnapshotWifi: vi.fn(async () => ({ ok: true, revision: 3 })),
    tirerMutationsWifi: vi.fn(async () => ({
      mutations: [],
      comptes_maj: null,
      invitations_maj: null,
      sessions: [],
      revision: 3,
    })),
    revoquerSessionWifi: vi.fn(async () => undefined),
  };
}

const opened: OwnerSharing[] = [];
afterEach(() => {
  for (const sharing of opened.splice(0)) sharing.dispose();
});

async function setUp(options: { hostPresent?: boolean } = {}) {
  const store: LocalStore = await openFreshStore();
  await store.db.put('comptes', owner);
  const fake = host();
  const sharing = new OwnerSharing({ store, host: fake, hostPresent: () => options.hostPresent ?? true });
  opened.push(sharing);
  await sharing.init();
  const context: ActionContext = {
    sharing,
    compte: owner,
    origine: 'http://127.0.0.1:5173',
    now: () => new Date(Date.UTC(2026, 10, 29, 9, 0, 0)),
    hasher: hasherWithIterationsForTests(10),
  };
  return { store, fake, sharing, context };
}

async function journal(store: LocalStore) {
  return (await readJournal(store)).map((e) => [e.utilisateur, e.action, e.cible, e.details]);
}

describe('sharing toggle', () => {
  it('explains the browser mode without the host and calls nothing', async () => {
    const { fake, context } = await setUp({ hostPresent: false });
    expect(await toggleSharing(context)).toBe(TEAM_MESSAGES.navigateur);
    expect(fake.demarrerServeurWifi).not.toHaveBeenCalled();
  });

  it('starts with a snapshot on port 47820, journals the address, and stops back to the stopped status', async () => {
    const { store, fake, sharing, context } = await setUp();
    await saveRecord(store, 'caisse_transit', { id: 'c1' }, 'Admin');
    expect(await toggleSharing(context)).toBe(TEAM_MESSAGES.actif('http://192.168.1.20:47821'));
    const [port, json] = vi.mocked(fake.demarrerServeurWifi).mock.calls[0]!;
    expect(port).toBe(47820);
    expect(JSON.parse(json).tables.caisse_transit).toEqual([expect.objectContaining({ id: 'c1' })]);
    expect(sharing.getState().statut).toEqual(RUNNING);

    expect(await toggleSharing(context)).toBe(TEAM_MESSAGES.arrete);
    expect(sharing.getState().statut).toEqual(STOPPED_STATUS);
    expect((await journal(store)).slice(1)).toEqual([
      ['Admin', 'DEMARRAGE_WIFI_LOCAL', 'http://192.168.1.20:47821', 'actif'],
      ['Admin', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'],
    ]);
  });

  it('reports a refused start with the host text and journals nothing', async () => {
    const { store, fake, sharing, context } = await setUp();
    vi.mocked(fake.demarrerServeurWifi).mockRejectedValue("Impossible d'ouvrir le port Wi-Fi local : occupé");
    expect(await toggleSharing(context)).toBe(
      "Impossible de basculer le serveur Wi-Fi local : Impossible d'ouvrir le port Wi-Fi local : occupé",
    );
    expect(sharing.getState().statut.actif).toBe(false);
    expect(await journal(store)).toEqual([]);
  });
});

describe('collaborator creation', () => {
  it('stores the account, its invitation first in the list and the journal entry together, and shows the invitation', async () => {
    const { store, sharing, context } = await setUp();
    const result = await createTeamMember(context, awaInput);
    const invitation = sharing.getState().invitationAffichee;
    expect(result).toEqual({ ok: true, message: TEAM_MESSAGES.collaborateurCree(invitation!.code) });
    expect(invitation).toMatchObject({
      identifiant: 'awa',
      nom_complet: 'Awa Diallo',
      telephone_whatsapp: '+242 06 111 22 33',
      lien_local: `http://127.0.0.1:5173/rejoindre-equipe?invite=${invitation!.code}`,
      statut: 'active',
      cree_le: '2026-11-29T09:00:00.000Z',
      expire_le: '2026-11-29T09:15:00.000Z',
    });
    expect(await readMeta(store, 'invitations_equipe')).toEqual([invitation]);
    expect(sharing.getState().comptes.map((c) => c.identifiant)).toEqual(['Admin', 'awa']);
    expect(await journal(store)).toEqual([['Admin', 'AJOUT_COLLABORATEUR', 'awa', 'operateur']]);
  });

  it('links to the sharing server while it runs, and is known to it once reported ready', async () => {
    const { fake, sharing, context } = await setUp();
    sharing.setStatus(RUNNING);
    await createTeamMember(context, awaInput);
    const shown = sharing.getState().invitationAffichee;
    expect(shown?.lien_local).toMatch(/^http:\/\/192\.168\.1\.20:47821\/rejoindre-equipe\?invite=\d{6}$/);
    const pushes = vi.mocked(fake.majSnapshotWifi).mock.calls;
    const pushed = JSON.parse(pushes.at(-1)![0]) as {
      invitations: { code: string }[];
      comptes: { identifiant: string }[];
    };
    expect(pushed.invitations.map((i) => i.code)).toEqual([shown?.code]);
    expect(pushed.comptes.map((c) => c.identifiant)).toEqual(['Admin', 'awa']);
  });

  it.each([
    [
      'an identifier taken in another case',
      { identifiant: 'ADMIN' },
      'Cet identifiant existe déjà sur cet appareil.',
    ],
    [
      'a five-digit PIN',
      { pin: '12345' },
      "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
    ],
  ])('refuses %s and stores neither account, invitation nor entry', async (_name, change, message) => {
    const { store, sharing, context } = await setUp();
    expect(await createTeamMember(context, { ...awaInput, ...change })).toEqual({ ok: false, message });
    expect(await store.db.count('comptes')).toBe(1);
    expect(await readMeta(store, 'invitations_equipe')).toBeUndefined();
    expect(await journal(store)).toEqual([]);
    expect(sharing.getState().invitationAffichee).toBeNull();
  });
});

describe('invitations and codes', () => {
  it('invites again with a new first invitation, then validates its code once, journalled under the collaborator', async () => {
    const { store, sharing, context } = await setUp();
    await createTeamMember(context, awaInput);
    const awa = sharing.getState().comptes.find((c) => c.identifiant === 'awa')!;
    const message = await inviteAgain(context, awa);
    const [newest, ...older] = sharing.getState().invitations;
    expect(message).toBe(TEAM_MESSAGES.nouvelleInvitation('Awa Diallo', newest!.code));
    expect(older).toHaveLength(1);
    expect(sharing.getState().invitationAffichee).toEqual(newest);

    expect(await validateCode(context, newest!.code)).toEqual({
      ok: true,
      message: `Invitation ${newest!.code} vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter.`,
    });
    expect(await validateCode(context, newest!.code)).toEqual({
      ok: false,
      message: 'Cette invitation a déjà été utilisée.',
    });
    expect((await journal(store)).at(-1)).toEqual(['awa', 'INVITATION_VALIDEE', newest!.code, '15min_ok']);
    expect(((await readMeta(store, 'invitations_equipe')) as { statut: string }[])[0]?.statut).toBe(
      'consommee',
    );
  });
});

describe('devices and accounts', () => {
  it('revokes a device by its session handle, removes its row and journals a prefix of the handle only', async () => {
    const { store, fake, sharing, context } = await setUp();
    const sessionId = '0123456789abcdef0123456789abcdef';
    sharing.setStatus({
      ...RUNNING,
      sessions: [{ session_id: sessionId, identifiant: 'awa', device_label: 'iPhone / iPad' }],
    });
    const message = await revokeDevice(context, {
      sessionId,
      identifiant: 'awa',
      nomComplet: 'Awa',
      role: 'operateur',
      appareil: 'iPhone / iPad',
      derniereActiviteMs: 0,
    });
    expect(message).toBe('Appareil « awa (iPhone / iPad) » déconnecté et révoqué immédiatement.');
    expect(fake.revoquerSessionWifi).toHaveBeenCalledWith(sessionId);
    expect(sharing.getState().statut.sessions).toEqual([]);
    expect(await journal(store)).toEqual([
      ['Admin', 'REVOCATION_APPAREIL_WIFI', 'awa (iPhone / iPad)', '0123456789'],
    ]);
  });

  it('revokes then reactivates an account with two entries, never the owner', async () => {
    const { store, sharing, context } = await setUp();
    await createTeamMember(context, awaInput);
    const awa = sharing.getState().comptes.find((c) => c.identifiant === 'awa')!;
    expect(await toggleAccount(context, awa)).toBe('Accès de awa révoqué immédiatement.');
    expect(sharing.getState().comptes.find((c) => c.id === awa.id)?.actif).toBe(false);
    expect(await toggleAccount(context, awa)).toBe('Compte awa réactivé.');
    await toggleAccount(context, owner);
    expect((await journal(store)).slice(1).map((e) => e[1])).toEqual([
      'REVOCATION_COLLAB',
      'REACTIVATION_COLLAB',
    ]);
  });
});
