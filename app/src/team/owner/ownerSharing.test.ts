import { unwrap } from 'idb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { STORES, onOutsideWrites, readMeta, readRecord, readTable, saveRecord } from '../../store';
import { readJournal } from '../../store/journal/journal';
import type { LocalStore } from '../../store';
import { openFreshStore } from '../../store/testing';
import { OwnerSharing } from './ownerSharing';
import type { SharingHost } from './ownerSharing';
import { PULLED_QUEUE_KEY } from './teamStore';
import { RUNNING, emptyPull, fakeHost } from './testing';

const disposables: OwnerSharing[] = [];
afterEach(() => {
  for (const sharing of disposables.splice(0)) sharing.dispose();
  vi.restoreAllMocks();
});

async function sharingOver(
  store: LocalStore,
  host: SharingHost,
  extra: { onDonneesAppliquees?: () => void } = {},
) {
  const sharing = new OwnerSharing({ store, host, hostPresent: () => true, ...extra });
  disposables.push(sharing);
  await sharing.init();
  return sharing;
}

const upsert = (id: string, libelle: string, table = 'caisse_transit') => ({
  op_uuid: `op-${id}-${libelle}`,
  type: 'upsert',
  table,
  record: { id, libelle, version_enregistrement: 1 },
  utilisateur: 'awa',
});

describe('owner exchange cycle', () => {
  it('applies pulled changes under the collaborator identifier, then pushes a snapshot holding them', async () => {
    const store = await openFreshStore();
    const host = fakeHost([
      emptyPull({
        mutations: [
          upsert('r1', 'Quittance'),
          { op_uuid: 'd1', type: 'delete', table: 'caisse_transit', id: 'r0', utilisateur: 'awa' },
        ],
        sessions: [{ session_id: 'abc', identifiant: 'awa' }],
        revision: 12,
      }),
    ]);
    const onDonneesAppliquees = vi.fn();
    const sharing = await sharingOver(store, host, { onDonneesAppliquees });

    await sharing.cycle();

    expect(await readRecord(store, 'caisse_transit', 'r1')).toMatchObject({
      libelle: 'Quittance',
      op_uuid: 'op-r1-Quittance',
    });
    const journal = await readJournal(store);
    expect(journal.map((e) => [e.utilisateur, e.action, e.cible])).toEqual([
      ['awa', 'CREATION', 'caisse_transit:r1'],
      ['awa', 'SUPPRESSION_GROUPEE', 'caisse_transit'],
    ]);
    expect(onDonneesAppliquees).toHaveBeenCalledTimes(1);
    expect(sharing.getState().statut).toMatchObject({ sessions: [{ session_id: 'abc' }], revision: 12 });
    expect(host.pushed).toHaveLength(1);
    expect((host.pushed[0]?.tables as Record<string, unknown[]>).caisse_transit).toEqual([
      expect.objectContaining({ id: 'r1', libelle: 'Quittance' }),
    ]);
  });

  it('tells the open screens which tables the applied changes wrote, once they are stored', async () => {
    const store = await openFreshStore();
    const host = fakeHost([
      emptyPull({
        mutations: [
          upsert('r1', 'Quittance'),
          upsert('c1', 'Client', 'repertoire_transit'),
          upsert('intrus', 'x', 'comptes'),
        ],
      }),
    ]);
    const sharing = await sharingOver(store, host);
    const heard: string[][] = [];
    const found: boolean[] = [];
    onOutsideWrites(store, (tables) => {
      heard.push([...tables].sort());
      // A screen reads at once: the records must be there.
      void readRecord(store, 'repertoire_transit', 'c1').then((record) => found.push(record !== undefined));
    });

    await sharing.cycle();
    await sharing.cycle();
    expect(heard).toEqual([['caisse_transit', 'repertoire_transit']]);
    await vi.waitFor(() => expect(found).toEqual([true]));
  });

  it('pushes nothing while nothing changed, and pushes again after any write', async () => {
    const store = await openFreshStore();
    const host = fakeHost();
    const sharing = await sharingOver(store, host);
    await sharing.cycle();
    await sharing.cycle();
    await sharing.cycle();
    expect(host.pullCount).toBe(3);
    expect(host.pushed).toHaveLength(1);

    await saveRecord(store, 'caisse_transit', { id: 'x' }, 'proprietaire');
    await saveRecord(store, 'caisse_transit', { id: 'y', est_formation: true }, 'proprietaire', true);
    await sharing.cycle();
    expect(host.pushed).toHaveLength(2);
    expect(
      (host.pushed[1]?.tables as Record<string, { id: string }[]>).caisse_transit?.map((r) => r.id),
    ).toEqual(['x']);
  });

  it('keeps a change that fails to apply, with every one after it, and applies them at a later cycle', async () => {
    const store = await openFreshStore();
    const host = fakeHost([emptyPull({ mutations: [upsert('a', '1'), upsert('b', '1'), upsert('a', '2')] })]);
    const sharing = await sharingOver(store, host);
    const realTransaction = store.db.transaction.bind(store.db);
    let recordWrites = 0;
    vi.spyOn(store.db, 'transaction').mockImplementation(((names: string[], mode?: IDBTransactionMode) => {
      const list = Array.isArray(names) ? names : [names];
      // The second record write fails once, as a full disk would.
      if (list.includes('caisse_transit') && list.includes(STORES.journal) && ++recordWrites === 2) {
        throw new DOMException('quota', 'QuotaExceededError');
      }
      // idb wraps what the spied method returns: handing it a wrapped transaction would wrap it twice.
      return unwrap(realTransaction(names, mode));
    }) as unknown as typeof store.db.transaction);

    await sharing.cycle();
    expect((await readRecord(store, 'caisse_transit', 'a'))?.libelle).toBe('1');
    expect(await readRecord(store, 'caisse_transit', 'b')).toBeUndefined();
    expect(await readMeta(store, PULLED_QUEUE_KEY)).toEqual([upsert('b', '1'), upsert('a', '2')]);

    await sharing.cycle();
    expect((await readRecord(store, 'caisse_transit', 'a'))?.libelle).toBe('2');
    expect((await readRecord(store, 'caisse_transit', 'b'))?.libelle).toBe('1');
    expect(await readMeta(store, PULLED_QUEUE_KEY)).toEqual([]);
  });

  it('applies, at the next opening, changes a closed window had received but not applied', async () => {
    const store = await openFreshStore();
    await new OwnerSharing({ store, host: fakeHost(), hostPresent: () => false }).init();
    const { writePulledQueue } = await import('./teamStore');
    await writePulledQueue(store, [upsert('k', 'gardée')], []);

    await sharingOver(store, fakeHost());
    expect((await readRecord(store, 'caisse_transit', 'k'))?.libelle).toBe('gardée');
    expect(await readMeta(store, PULLED_QUEUE_KEY)).toEqual([]);
  });

  it('journals and drops a change that can never apply, once, and never writes outside the module tables', async () => {
    const store = await openFreshStore();
    const host = fakeHost([
      emptyPull({
        mutations: [
          upsert('intrus', 'x', 'comptes'),
          {
            op_uuid: 'op-j',
            type: 'upsert',
            table: 'caisse_transit',
            record: 'pas un objet',
            utilisateur: 'awa',
          },
          upsert('ok', 'bien'),
        ],
      }),
    ]);
    const sharing = await sharingOver(store, host);
    await sharing.cycle();
    await sharing.cycle();

    expect(await store.db.get('comptes', 'intrus')).toBeUndefined();
    expect((await readRecord(store, 'caisse_transit', 'ok'))?.libelle).toBe('bien');
    const rejections = (await readJournal(store)).filter((e) => e.action === 'MUTATION_WIFI_REJETEE');
    expect(rejections.map((e) => [e.utilisateur, e.cible, e.details])).toEqual([
      ['awa', 'comptes:intrus', 'motif=table_inconnue op=op-intrus-x'],
      ['awa', 'caisse_transit', 'motif=enregistrement_invalide op=op-j'],
    ]);
    expect(await readMeta(store, PULLED_QUEUE_KEY)).toEqual([]);
  });

  it('never runs two cycles at once: requests during one make it go round once more, and wait for that round', async () => {
    const store = await openFreshStore();
    const host = fakeHost();
    const sharing = await sharingOver(store, host);
    let release: () => void = () => undefined;
    vi.mocked(host.tirerMutationsWifi).mockImplementationOnce(
      () =>
        new Promise((resolve) => {
          release = () => resolve(emptyPull());
        }),
    );
    const first = sharing.cycle();
    let secondDone = false;
    const second = sharing.cycle().then(() => (secondDone = true));
    void sharing.cycle();
    await new Promise((done) => setTimeout(done, 20));
    expect(vi.mocked(host.tirerMutationsWifi)).toHaveBeenCalledTimes(1);
    expect(secondDone).toBe(false);
    release();
    await Promise.all([first, second]);
    expect(vi.mocked(host.tirerMutationsWifi)).toHaveBeenCalledTimes(2);
  });

  it('keeps a device revoked here out of the rows, even when a pull or status read under way still lists it', async () => {
    const store = await openFreshStore();
    const host = fakeHost();
    const sharing = await sharingOver(store, host);
    const awa = { session_id: 'session-awa', identifiant: 'awa', device_label: 'iPhone / iPad' };
    const omar = { session_id: 'session-omar', identifiant: 'omar', device_label: 'iPhone / iPad' };
    sharing.setStatus({ ...RUNNING, sessions: [awa, omar] });
    let release: () => void = () => undefined;
    vi.mocked(host.tirerMutationsWifi).mockImplementationOnce(
      () =>
        new Promise((resolve) => {
          release = () => resolve(emptyPull({ sessions: [awa, omar] }));
        }),
    );
    const cycle = sharing.cycle();
    await new Promise((done) => setTimeout(done, 0));
    sharing.forgetSession(awa.session_id);
    expect(sharing.getState().statut.sessions).toEqual([omar]);
    release();
    await cycle;
    expect(sharing.getState().statut.sessions).toEqual([omar]);
    sharing.setStatus({ ...RUNNING, sessions: [awa, omar] });
    expect(sharing.getState().statut.sessions).toEqual([omar]);
  });

  it('does nothing while sharing is stopped or without the host', async () => {
    const store = await openFreshStore();
    const host = fakeHost();
    vi.mocked(host.etatServeurWifi).mockResolvedValue({ ...RUNNING, actif: false });
    const sharing = await sharingOver(store, host);
    await sharing.cycle();
    const absent = new OwnerSharing({ store, host, hostPresent: () => false });
    disposables.push(absent);
    await absent.init();
    absent.setStatus(RUNNING);
    await absent.cycle();
    expect(host.pullCount).toBe(0);
  });
});

describe('accounts and invitations from the server', () => {
  it('stores first-access credentials but keeps a revocation made here, and holds pushes until stored', async () => {
    const store = await openFreshStore();
    await store.db.put('comptes', {
      id: 'a1',
      identifiant: 'awa',
      role: 'operateur',
      actif: false,
      premier_acces: true,
      sel_hex: 'old',
    });
    const host = fakeHost([
      emptyPull({
        comptes_maj: [
          {
            id: 'a1',
            identifiant: 'awa',
            role: 'operateur',
            actif: true,
            premier_acces: false,
            sel_hex: 'new',
          },
        ],
      }),
    ]);
    const onComptesModifies = vi.fn();
    const sharing = new OwnerSharing({ store, host, hostPresent: () => true, onComptesModifies });
    disposables.push(sharing);
    await sharing.init();

    const realTransaction = store.db.transaction.bind(store.db);
    const spy = vi.spyOn(store.db, 'transaction').mockImplementationOnce((() => {
      throw new DOMException('quota', 'QuotaExceededError');
    }) as typeof store.db.transaction);
    spy.mockImplementation(realTransaction as typeof store.db.transaction);
    await sharing.cycle();
    expect(host.pushed).toHaveLength(0);

    await sharing.cycle();
    expect(await store.db.get('comptes', 'a1')).toMatchObject({
      actif: false,
      premier_acces: false,
      sel_hex: 'new',
    });
    expect(onComptesModifies).toHaveBeenCalled();
    expect(sharing.getState().comptes[0]).toMatchObject({ premier_acces: false });
    expect(host.pushed).toHaveLength(1);
    expect(host.pushed[0]?.comptes).toEqual([expect.objectContaining({ actif: false, sel_hex: 'new' })]);
  });

  it('merges the server statuses into the stored list and shows them', async () => {
    const store = await openFreshStore();
    const local = {
      code: '123456',
      cree_le: '2026-11-29T08:00:00.000Z',
      expire_le: '2026-11-29T08:15:00.000Z',
      statut: 'active',
    };
    const newer = { ...local, code: '654321', cree_le: '2026-11-29T08:05:00.000Z' };
    await store.db.put('meta', { cle: 'invitations_equipe', valeur: [newer, local] });
    const host = fakeHost([emptyPull({ invitations_maj: [{ ...local, statut: 'reservee' }] })]);
    const sharing = await sharingOver(store, host);
    await sharing.cycle();
    const stored = (await readMeta(store, 'invitations_equipe')) as { code: string; statut: string }[];
    expect(stored.map((i) => [i.code, i.statut])).toEqual([
      ['654321', 'active'],
      ['123456', 'reservee'],
    ]);
    expect(sharing.getState().invitations.map((i) => i.statut)).toEqual(['active', 'reservee']);
    expect(host.pushed[0]?.invitations).toHaveLength(2);
  });
});

describe('the snapshot', () => {
  it('holds identity, accounts, invitations with their expiry in ms, module tables without training records, tombstones', async () => {
    const store = await openFreshStore();
    await saveRecord(store, 'dossiers_transit', { id: 'd1' }, 'p');
    await saveRecord(store, 'dossiers_transit', { id: 'd2' }, 'p', true);
    const sharing = await sharingOver(store, fakeHost());
    const snapshot = JSON.parse((await sharing.snapshotJson()).json) as Record<string, unknown>;
    expect(Object.keys(snapshot)).toEqual([
      'app_nom',
      'app_version',
      'identifiant_paquet',
      'structure',
      'comptes',
      'invitations',
      'tables',
      'tombstones',
    ]);
    expect(snapshot).toMatchObject({
      app_nom: 'Quaivex',
      app_version: '1.0.1',
      identifiant_paquet: 'com.korvel.quaivex',
    });
    const tables = snapshot.tables as Record<string, { id: string }[]>;
    expect(Object.keys(tables)).toHaveLength(5);
    expect(tables.dossiers_transit?.map((r) => r.id)).toEqual(['d1']);
    expect((await readTable(store, 'dossiers_transit')).length).toBe(2);
  });
});
