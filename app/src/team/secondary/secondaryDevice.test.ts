import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../../platform/memoryStorage';
import { steppingClock } from '../../platform/steppingClock';
import { OFFLINE_QUEUE_KEY } from './offlineQueue';
import { SECONDARY_MESSAGES, SecondaryDevice, TOKEN_KEY } from './secondaryDevice';
import { fakeServer, record } from './testing';
import type { FakeServer } from './testing';

const TABLE = 'repertoire_transit';
let counter = 0;
const random = (length: number) => {
  counter += 1;
  return new Uint8Array(length).fill(counter % 256);
};

async function signedIn(server: FakeServer, queue: unknown[] = []) {
  const tokenStorage = memoryStorage();
  const queueStorage = memoryStorage(queue.length ? { [OFFLINE_QUEUE_KEY]: JSON.stringify(queue) } : {});
  const device = new SecondaryDevice({
    api: server.api,
    tokenStorage,
    queueStorage,
    clock: steppingClock(Date.UTC(2026, 11, 14, 8), 1000),
    random,
  });
  await device.connecter({
    token: 'jeton',
    compte: { id: 'c1', identifiant: 'awa', role: 'gestionnaire' },
    structure: {},
  });
  return { device, tokenStorage, queueStorage };
}

const names = (device: SecondaryDevice) => (device.getState().tables[TABLE] ?? []).map((row) => row.nom);
const sentNames = (server: FakeServer) =>
  server.received.map((body) => (body.record as { nom?: string } | undefined)?.nom ?? body.id);

describe('a collaborator device', () => {
  it('shows the owner data after sign-in and keeps its copy when the server answers 304', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    const { device } = await signedIn(server);
    expect(device.getState().compte?.identifiant).toBe('awa');
    expect(names(device)).toEqual(['Alpha']);

    const held = device.getState();
    let notified = 0;
    device.subscribe(() => (notified += 1));
    await device.synchroniser();
    expect(server.snapshotCalls).toBe(2);
    expect(device.getState()).toBe(held);
    expect(notified).toBe(0);
  });

  it('takes a changed copy in one state change, keeping the account and identity it repeats', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    const { device } = await signedIn(server);
    const held = device.getState();
    let notified = 0;
    device.subscribe(() => (notified += 1));

    server.ownerSaves(TABLE, record('b', 1, { nom: 'Bravo' }));
    await device.synchroniser();
    expect(notified).toBe(1);
    expect(names(device)).toEqual(['Bravo', 'Alpha']);
    expect(device.getState().compte).toBe(held.compte);
    expect(device.getState().structure).toBe(held.structure);

    server.comptes.jeton = {
      id: 'c1',
      identifiant: 'awa',
      nom_complet: 'Awa Diallo Sow',
      role: 'gestionnaire',
    };
    server.ownerSaves(TABLE, record('c', 1, { nom: 'Charlie' }));
    await device.synchroniser();
    expect(notified).toBe(2);
    expect(device.getState().compte?.nom_complet).toBe('Awa Diallo Sow');
  });

  it('queues three changes while offline, shows them at once, and replays them in order when back', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    const { device, queueStorage } = await signedIn(server);
    server.offline = true;
    for (const nom of ['Un', 'Deux', 'Trois']) {
      const answer = await device.ecrire({ type: 'upsert', table: TABLE, record: record(nom, 1, { nom }) });
      expect(answer).toMatchObject({ ok: true, horsLigne: true, message: SECONDARY_MESSAGES.horsLigne });
    }
    expect(device.getState()).toMatchObject({ enLigne: false, attente: 3 });
    expect(names(device)).toEqual(['Trois', 'Deux', 'Un', 'Alpha']);
    expect(JSON.parse(queueStorage.read(OFFLINE_QUEUE_KEY)!)).toHaveLength(3);

    server.offline = false;
    await device.synchroniser();
    expect(sentNames(server)).toEqual(['Un', 'Deux', 'Trois']);
    expect(device.getState()).toMatchObject({ enLigne: true, attente: 0 });
    expect(queueStorage.read(OFFLINE_QUEUE_KEY)).toBeNull();
    expect(names(device).sort()).toEqual(['Alpha', 'Deux', 'Trois', 'Un']);
  });

  it.each([
    ['a network failure', { offline: true }],
    ['a server that cannot store the change (503)', { mutateStatus: 503 }],
  ])('keeps a change queued after %s during replay, with everything after it', async (_label, failure) => {
    const server = fakeServer();
    const { device } = await signedIn(server);
    server.offline = true;
    for (const nom of ['Un', 'Deux', 'Trois']) {
      await device.ecrire({ type: 'upsert', table: TABLE, record: record(nom, 1, { nom }) });
    }
    server.offline = false;
    // The first reaches the owner, then the failure hits the second.
    const send = server.api.mutate;
    let calls = 0;
    server.api.mutate = async (token, body) => {
      calls += 1;
      if (calls === 2) Object.assign(server, failure);
      return send(token, body);
    };
    await device.synchroniser();
    expect(device.getState()).toMatchObject({ enLigne: false, attente: 2 });
    server.offline = false;
    delete server.mutateStatus;
    await device.synchroniser();
    expect(server.tables[TABLE]!.map((row) => row.nom).sort()).toEqual(['Deux', 'Trois', 'Un']);
    expect(device.getState().attente).toBe(0);
  });

  it("replays this account's queue kept from an earlier run of the browser, and no one else's", async () => {
    const server = fakeServer();
    const kept = [
      {
        op_uuid: 'q1',
        type: 'upsert',
        table: TABLE,
        record: record('k', 1, { nom: 'Kept' }),
        cree_le: '2026-12-13T08:00:00.000Z',
        compte_id: 'c1',
      },
      { op_uuid: 'b1', type: 'delete', table: TABLE, id: 'x', cree_le: '', compte_id: 'c2' },
      { op_uuid: 'sans-compte', type: 'delete', table: TABLE, id: 'y', cree_le: '' },
      { op_uuid: 'q2', type: 'delete', table: TABLE, id: 'gone', cree_le: '', compte_id: 'c1' },
      'not a mutation',
    ];
    const { device, queueStorage } = await signedIn(server, kept);
    expect(device.getState().attente).toBe(2);
    await device.synchroniser();
    expect(server.received.map((body) => body.op_uuid)).toEqual(['q1', 'q2']);
    expect(server.received.every((body) => body.force === false && !('compte_id' in body))).toBe(true);
    // What belongs to another account, or to none, stays for its owner.
    expect(
      (JSON.parse(queueStorage.read(OFFLINE_QUEUE_KEY)!) as { op_uuid: string }[]).map((m) => m.op_uuid),
    ).toEqual(['b1', 'sans-compte']);
  });

  it('keeps a queue for its own account: another account signed in on the device neither sees nor sends it', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    server.comptes.jeton2 = {
      id: 'c2',
      identifiant: 'binta',
      nom_complet: 'Binta Sow',
      role: 'gestionnaire',
    };
    const { device } = await signedIn(server);
    server.offline = true;
    await device.ecrire({
      type: 'upsert',
      table: TABLE,
      record: record('a', 2, { nom: 'Awa' }),
      base_version: 1,
    });
    await device.ecrire({ type: 'delete', table: TABLE, id: 'a' });
    server.offline = false;
    device.deconnecter();
    expect(device.getState().messageConnexion).toBe(
      "Vous avez été déconnecté de l'équipe. 2 opération(s) hors ligne de Awa Diallo restent en attente " +
        'sur cet appareil : elles seront envoyées à sa prochaine connexion.',
    );

    await device.connecter({
      token: 'jeton2',
      compte: { id: 'c2', identifiant: 'binta', role: 'gestionnaire' },
      structure: {},
    });
    expect(device.getState()).toMatchObject({ attente: 0, compte: { identifiant: 'binta' } });
    expect(names(device)).toEqual(['Alpha']);
    await device.synchroniser();
    await device.ecrire({ type: 'upsert', table: TABLE, record: record('b', 1, { nom: 'Binta' }) });
    expect(sentNames(server)).toEqual(['Binta']);
    device.deconnecter();
    expect(device.getState().messageConnexion).toBe("Vous avez été déconnecté de l'équipe.");

    await device.connecter({ token: 'jeton', compte: { id: 'c1', identifiant: 'awa' }, structure: {} });
    expect(device.getState().attente).toBe(2);
    await device.synchroniser();
    expect(sentNames(server)).toEqual(['Binta', 'Awa', 'a']);
    expect(device.getState().attente).toBe(0);
  });

  it('goes back to the join screen with the server message when the session is revoked', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1)] } });
    const { device, tokenStorage } = await signedIn(server);
    server.revoked = 'Session révoquée par le Propriétaire.';
    server.etag = '"changed"';
    await device.synchroniser();
    expect(device.getState()).toMatchObject({
      compte: undefined,
      messageConnexion: 'Session révoquée par le Propriétaire.',
      tables: {},
    });
    expect(tokenStorage.read(TOKEN_KEY)).toBeNull();
    const answer = await device.ecrire({ type: 'delete', table: TABLE, id: 'a' });
    expect(answer).toEqual({ ok: false, message: 'Session Wi-Fi non active.' });
  });

  it('opens a conflict on a stale edit; keeping the local version sends it forced over the owner version', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 3, { nom: 'Base' })] } });
    const { device } = await signedIn(server);
    server.ownerSaves(TABLE, record('a', 4, { nom: 'Owner' }));

    const answer = await device.ecrire({
      type: 'upsert',
      table: TABLE,
      record: record('a', 4, { nom: 'Mine' }),
      base_version: 3,
    });
    expect(answer).toEqual({ ok: false, conflit: true, message: SECONDARY_MESSAGES.conflit });
    const [conflit] = device.getState().conflits;
    expect(conflit).toMatchObject({ id: 'a', table: TABLE, source: 'wifi' });
    expect(conflit!.distant.nom).toBe('Owner');

    await device.resoudreConflit(conflit!, 'local');
    const forced = server.received.at(-1)!;
    expect(forced).toMatchObject({ force: true, base_version: 4, table: TABLE });
    expect(forced.op_uuid).not.toBe(server.received[0]!.op_uuid);
    expect(server.tables[TABLE]![0]).toMatchObject({ nom: 'Mine', version_enregistrement: 5 });
    expect(device.getState().conflits).toEqual([]);
    expect(names(device)).toEqual(['Mine']);
  });

  it('taking the distant version sends nothing and drops the queued changes of that record only', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1), record('b', 1)] } });
    const { device } = await signedIn(server);
    server.offline = true;
    await device.ecrire({
      type: 'upsert',
      table: TABLE,
      record: record('a', 2, { nom: 'A2' }),
      base_version: 1,
    });
    await device.ecrire({
      type: 'upsert',
      table: TABLE,
      record: record('b', 2, { nom: 'B2' }),
      base_version: 1,
    });
    server.offline = false;
    server.ownerSaves(TABLE, record('a', 2, { nom: 'Owner A' }));
    server.ownerSaves(TABLE, record('b', 2, { nom: 'Owner B' }));
    await device.synchroniser();
    expect(device.getState().conflits.map((conflit) => conflit.id)).toEqual(['a', 'b']);

    const received = server.received.length;
    await device.resoudreConflit(device.getState().conflits[0]!, 'distant');
    expect(server.received).toHaveLength(received);
    expect(device.getState().conflits.map((conflit) => conflit.id)).toEqual(['b']);
    device.fermerConflits();
    expect(device.getState().conflits).toEqual([]);
  });

  it('keeps the local version queued when the owner cannot be reached while settling a conflict', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1)] } });
    const { device } = await signedIn(server);
    server.ownerSaves(TABLE, record('a', 2, { nom: 'Owner' }));
    await device.ecrire({
      type: 'upsert',
      table: TABLE,
      record: record('a', 2, { nom: 'Mine' }),
      base_version: 1,
    });
    server.offline = true;
    await device.resoudreConflit(device.getState().conflits[0]!, 'local');
    expect(device.getState()).toMatchObject({ attente: 1, enLigne: false, conflits: [] });
    expect(names(device)).toEqual(['Mine']);
  });

  it.each([
    [
      403,
      { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' },
      'Rôle Lecteur : accès strictement en lecture seule.',
    ],
    [403, { ok: false }, 'Action refusée pour votre rôle.'],
    [400, { ok: false }, "Action refusée par l'appareil maître."],
  ])('reports a %i refusal and queues nothing', async (status, body, message) => {
    const server = fakeServer();
    const { device } = await signedIn(server);
    server.api.mutate = async () => ({ reseau: false, status, body });
    const answer = await device.ecrire({ type: 'upsert', table: TABLE, record: record('n', 1) });
    expect(answer).toEqual({ ok: false, message });
    expect(device.getState().attente).toBe(0);
  });

  it('logs out: the token and the owner data are forgotten, the server is told, the queue stays and is told', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1)] } });
    const { device, tokenStorage } = await signedIn(server);
    server.offline = true;
    await device.ecrire({ type: 'delete', table: TABLE, id: 'a' });
    server.offline = false;
    const tokens: string[] = [];
    server.api.logout = async (token) => {
      tokens.push(token);
      return { reseau: false, status: 200, body: { ok: true } };
    };
    device.deconnecter();
    expect(tokens).toEqual(['jeton']);
    expect(tokenStorage.read(TOKEN_KEY)).toBeNull();
    expect(device.getState()).toMatchObject({
      compte: undefined,
      tables: {},
      messageConnexion:
        "Vous avez été déconnecté de l'équipe. 1 opération(s) hors ligne de Awa Diallo restent en attente " +
        'sur cet appareil : elles seront envoyées à sa prochaine connexion.',
      attente: 0,
    });
  });
});
