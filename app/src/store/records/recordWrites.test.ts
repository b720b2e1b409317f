import { describe, expect, it } from 'vitest';
import { randomBytes } from '../../platform/random';
import type { RandomSource } from '../../platform/random';
import { readMeta, readRecord, readTable, writeMeta } from '../access';
import { appendEntry, readJournal, verifyChain } from '../journal/journal';
import { UnknownTableError } from '../schema';
import { manualClock, openFreshStore } from '../testing';
import type { Tombstone } from '../types';
import { VersionConflictError, deleteRecords, saveRecord } from './recordWrites';
import { readTombstones } from './tombstones';
import { TOMBSTONES_KEY } from './tombstoneList';

const T0 = Date.UTC(2026, 10, 29, 8, 0, 0, 0);
const TABLE = 'dossiers_transit';

describe('save record', () => {
  it('creates with version 1 and "CREATION", ignoring a higher incoming version and an older cree_le', async () => {
    const store = await openFreshStore({ clock: manualClock(T0, 0) });
    const saved = await saveRecord(
      store,
      TABLE,
      {
        numero_dossier: 'KTX-1',
        version_enregistrement: 7,
        cree_le: '2020-01-01T00:00:00.000Z',
        modifie_le: '2020-01-01T00:00:00.000Z',
        est_formation: true,
      },
      'awa',
    );
    expect(saved).toMatchObject({
      version_enregistrement: 1,
      cree_le: '2026-11-29T08:00:00.000Z',
      modifie_le: '2026-11-29T08:00:00.000Z',
      est_formation: false,
    });
    expect(saved.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(saved.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    expect(await readRecord(store, TABLE, saved.id)).toEqual(saved);
    expect(
      (await readJournal(store)).map(({ utilisateur, action, cible, details }) => ({
        utilisateur,
        action,
        cible,
        details,
      })),
    ).toEqual([
      { utilisateur: 'awa', action: 'CREATION', cible: `dossiers_transit:${saved.id}`, details: 'version=1' },
    ]);
  });

  it('modifies: next version, creation instant kept, unmentioned keys kept, "MODIFICATION"', async () => {
    const clock = manualClock(T0, 0);
    const store = await openFreshStore({ clock });
    await saveRecord(
      store,
      TABLE,
      { id: 'r1', numero_dossier: 'KTX-1', ancienne_cle: 'gardée', est_exemple: true },
      'awa',
    );
    clock.set(T0 + 60_000);
    const saved = await saveRecord(store, TABLE, { id: 'r1', numero_dossier: 'KTX-2' }, 'ben');

    expect(saved).toEqual({
      numero_dossier: 'KTX-2',
      ancienne_cle: 'gardée',
      est_exemple: true,
      id: 'r1',
      op_uuid: saved.op_uuid,
      version_enregistrement: 2,
      cree_le: '2026-11-29T08:00:00.000Z',
      modifie_le: '2026-11-29T08:01:00.000Z',
      est_formation: false,
    });
    const last = (await readJournal(store)).at(-1);
    expect(last).toMatchObject({
      utilisateur: 'ben',
      action: 'MODIFICATION',
      cible: 'dossiers_transit:r1',
      details: 'version=2',
    });

    const unflagged = await saveRecord(store, TABLE, { id: 'r1', est_exemple: false }, 'ben');
    expect(unflagged.est_exemple).toBe(false);
  });

  it('lays values over the stored record in a stable key order: values first, then the envelope', async () => {
    const store = await openFreshStore();
    const saved = await saveRecord(
      store,
      TABLE,
      { numero_dossier: 'K', valeur_caf: 5, est_exemple: false },
      'awa',
    );
    expect(Object.keys((await readRecord(store, TABLE, saved.id))!)).toEqual([
      'numero_dossier',
      'valeur_caf',
      'est_exemple',
      'id',
      'op_uuid',
      'version_enregistrement',
      'cree_le',
      'modifie_le',
      'est_formation',
    ]);
  });

  it('applies the same op_uuid once: one version, one journal entry, the stored record returned', async () => {
    const store = await openFreshStore();
    const values = { id: 'r1', op_uuid: 'op-42', numero_dossier: 'KTX-1' };
    const first = await saveRecord(store, TABLE, values, 'awa');
    const second = await saveRecord(store, TABLE, { ...values, numero_dossier: 'changé' }, 'awa');
    expect(second).toEqual(first);
    expect(await readRecord(store, TABLE, 'r1')).toEqual(first);
    expect(await readJournal(store)).toHaveLength(1);
  });

  it('applies again an older operation replayed after a newer one', async () => {
    const store = await openFreshStore();
    await saveRecord(store, TABLE, { id: 'r1', op_uuid: 'op-a' }, 'awa');
    await saveRecord(store, TABLE, { id: 'r1', op_uuid: 'op-b' }, 'awa');
    const replayed = await saveRecord(store, TABLE, { id: 'r1', op_uuid: 'op-a' }, 'awa');
    expect(replayed.version_enregistrement).toBe(3);
  });

  it('in training mode sets est_formation, leaves tombstones alone and journals nothing', async () => {
    const store = await openFreshStore();
    await deleteRecords(store, TABLE, ['r1'], 'awa');
    const saved = await saveRecord(store, TABLE, { id: 'r1' }, 'awa', true);
    expect(saved).toMatchObject({ est_formation: true, version_enregistrement: 1 });
    expect((await readTombstones(store)).map((tombstone) => tombstone.id)).toEqual(['r1']);
    expect((await readJournal(store)).map((entry) => entry.action)).toEqual(['SUPPRESSION_GROUPEE']);
  });

  it('after a deletion, saving the same id removes its tombstone and starts again at version 1', async () => {
    const store = await openFreshStore();
    await saveRecord(store, TABLE, { id: 'r1' }, 'awa');
    await saveRecord(store, TABLE, { id: 'r1' }, 'awa');
    await deleteRecords(store, TABLE, ['r1', 'r2'], 'awa');
    const revived = await saveRecord(store, TABLE, { id: 'r1' }, 'awa');

    expect(revived.version_enregistrement).toBe(1);
    expect((await readTombstones(store)).map((tombstone) => tombstone.id)).toEqual(['r2']);
    expect((await readJournal(store)).map((entry) => `${entry.action} ${entry.details}`)).toEqual([
      'CREATION version=1',
      'MODIFICATION version=2',
      'SUPPRESSION_GROUPEE nb=2',
      'CREATION version=1',
    ]);
  });

  it('with the version the writer started from: saves over that version, refuses a later one untouched', async () => {
    const store = await openFreshStore();
    await saveRecord(store, TABLE, { id: 'r1', numero_dossier: 'KTX-1' }, 'awa');
    const edited = await saveRecord(store, TABLE, { id: 'r1', numero_dossier: 'KTX-2' }, 'gerant', false, 1);
    expect(edited.version_enregistrement).toBe(2);

    // Someone else saved version 3 while the editor still held version 2.
    await saveRecord(store, TABLE, { id: 'r1', numero_dossier: 'KTX-3' }, 'awa');
    const stale = saveRecord(store, TABLE, { id: 'r1', numero_dossier: 'KTX-mine' }, 'gerant', false, 2);
    await expect(stale).rejects.toBeInstanceOf(VersionConflictError);
    await expect(stale).rejects.toMatchObject({
      stored: { numero_dossier: 'KTX-3', version_enregistrement: 3 },
    });
    expect(await readRecord(store, TABLE, 'r1')).toMatchObject({
      numero_dossier: 'KTX-3',
      version_enregistrement: 3,
    });
    expect((await readJournal(store)).map((entry) => entry.details)).toEqual([
      'version=1',
      'version=2',
      'version=3',
    ]);
    // A new record has nothing to conflict with.
    const created = await saveRecord(store, TABLE, { id: 'r2' }, 'gerant', false, 5);
    expect(created.version_enregistrement).toBe(1);
  });

  it('does not rewrite a tombstone value it cannot read as a list', async () => {
    const store = await openFreshStore();
    await writeMeta(store, TOMBSTONES_KEY, 'pas une liste');
    await saveRecord(store, TABLE, { id: 'r1' }, 'awa');
    expect(await readMeta(store, TOMBSTONES_KEY)).toBe('pas une liste');
  });
});

describe('delete records', () => {
  it('deletes, adds a tombstone for every listed id (stored or not) and journals the count given', async () => {
    const store = await openFreshStore({ clock: manualClock(T0, 0) });
    await saveRecord(store, TABLE, { id: 'r1' }, 'awa');
    await saveRecord(store, TABLE, { id: 'r2' }, 'awa');
    expect(await deleteRecords(store, TABLE, ['r1', 'absent'], 'ben')).toBe(2);

    expect((await readTable(store, TABLE)).map((record) => record.id)).toEqual(['r2']);
    expect(await readTombstones(store)).toEqual([
      { table: TABLE, id: 'r1', deleted_at: '2026-11-29T08:00:00.000Z', deleted_by: 'ben' },
      { table: TABLE, id: 'absent', deleted_at: '2026-11-29T08:00:00.000Z', deleted_by: 'ben' },
    ]);
    expect((await readJournal(store)).at(-1)).toMatchObject({
      utilisateur: 'ben',
      action: 'SUPPRESSION_GROUPEE',
      cible: TABLE,
      details: 'nb=2',
    });
  });

  it('does nothing for an empty list', async () => {
    const store = await openFreshStore();
    expect(await deleteRecords(store, TABLE, [], 'awa')).toBe(0);
    expect(await readJournal(store)).toEqual([]);
    expect(await readMeta(store, TOMBSTONES_KEY)).toBeUndefined();
  });

  describe('with 2000 tombstones stored', () => {
    const full = (): Tombstone[] =>
      Array.from({ length: 2000 }, (_, i) => ({
        table: 'caisse_transit',
        id: `old-${i}`,
        deleted_at: '2026-01-01T00:00:00.000Z',
        deleted_by: 'awa',
      }));

    it('drops the oldest when one more record is deleted', async () => {
      const store = await openFreshStore();
      await writeMeta(store, TOMBSTONES_KEY, full());
      await deleteRecords(store, TABLE, ['new'], 'ben');
      const list = await readTombstones(store);
      expect(list).toHaveLength(2000);
      expect(list[0]!.id).toBe('old-1');
      expect(list.at(-1)).toMatchObject({ table: TABLE, id: 'new', deleted_by: 'ben' });
    });

    it('replaces a listed tombstone in place: same order and length, new instant and author', async () => {
      const store = await openFreshStore({ clock: manualClock(T0, 0) });
      await writeMeta(store, TOMBSTONES_KEY, full());
      await deleteRecords(store, 'caisse_transit', ['old-7'], 'ben');
      const list = await readTombstones(store);
      expect(list.map((tombstone) => tombstone.id)).toEqual(full().map((tombstone) => tombstone.id));
      expect(list[7]).toEqual({
        table: 'caisse_transit',
        id: 'old-7',
        deleted_at: '2026-11-29T08:00:00.000Z',
        deleted_by: 'ben',
      });
    });
  });
});

describe('refused and failed writes leave nothing behind', () => {
  it.each(['comptes', 'journal', 'meta', 'pas_une_table'])('refuses the table name %s', async (table) => {
    const store = await openFreshStore();
    await expect(saveRecord(store, table, { id: 'x', role: 'proprietaire' }, 'awa')).rejects.toBeInstanceOf(
      UnknownTableError,
    );
    await expect(deleteRecords(store, table, ['x'], 'awa')).rejects.toBeInstanceOf(UnknownTableError);
    for (const name of store.db.objectStoreNames) expect(await store.db.count(name), name).toBe(0);
  });

  interface FailureControl {
    clockFailsAtReading?: number;
    nextRandom?: Uint8Array;
  }
  const COLLIDING = new Uint8Array(16).fill(0x42);

  // The save and delete below fail in their journal append, after their record and tombstone writes.
  const failures: { name: string; arm(control: FailureControl): void }[] = [
    {
      name: 'the clock fails while the entry is stamped',
      arm: (control) => (control.clockFailsAtReading = 2),
    },
    { name: 'the entry id collides with a stored entry', arm: (control) => (control.nextRandom = COLLIDING) },
  ];

  async function armedStore() {
    const control: FailureControl = {};
    const base = manualClock(T0, 1);
    let readings = 0;
    const clock = {
      now() {
        readings += 1;
        if (control.clockFailsAtReading === readings) throw new Error('horloge indisponible');
        return base.now();
      },
    };
    const random: RandomSource = (length) => {
      const scripted = control.nextRandom;
      control.nextRandom = undefined;
      return scripted ?? randomBytes(length);
    };
    const store = await openFreshStore({ clock, random });
    const arm = (failure: (typeof failures)[number]) => {
      readings = 0;
      failure.arm(control);
    };
    control.nextRandom = COLLIDING;
    await appendEntry(store, {
      utilisateur: 'awa',
      action: 'INITIALISATION',
      cible: 'appareil_maitre',
      details: 'X',
    });
    return { store, arm };
  }

  it.each(failures)(
    'a save whose append fails ($name) keeps neither the record nor the tombstone change',
    async (failure) => {
      const { store, arm } = await armedStore();
      await saveRecord(store, TABLE, { id: 'r1' }, 'awa');
      await deleteRecords(store, TABLE, ['r1'], 'awa');
      const tombstonesBefore = await readTombstones(store);
      const journalBefore = await readJournal(store);

      arm(failure);
      await expect(saveRecord(store, TABLE, { id: 'r1', op_uuid: 'op-x' }, 'awa')).rejects.toThrow();

      expect(await readRecord(store, TABLE, 'r1')).toBeUndefined();
      expect(await readTombstones(store)).toEqual(tombstonesBefore);
      expect(await readJournal(store)).toEqual(journalBefore);
      expect(await verifyChain(store)).toEqual({ intact: true, total: journalBefore.length });
    },
  );

  it.each(failures)(
    'a deletion whose append fails ($name) keeps the records and the tombstone list',
    async (failure) => {
      const { store, arm } = await armedStore();
      const kept = await saveRecord(store, TABLE, { id: 'r1', op_uuid: 'op-1' }, 'awa');

      arm(failure);
      await expect(deleteRecords(store, TABLE, ['r1'], 'awa')).rejects.toThrow();

      expect(await readRecord(store, TABLE, 'r1')).toEqual(kept);
      expect(await readMeta(store, TOMBSTONES_KEY)).toBeUndefined();
      expect(await readJournal(store)).toHaveLength(2);
    },
  );
});
