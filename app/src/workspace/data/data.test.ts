import { describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import { latestEntries, readTable, saveRecord, writeRecordsAsIs } from '../../store';
import { manualClock, openFreshStore } from '../../store/testing';
import { realRecord, sampleRecords } from '../testing';
import type { ChangementExterne, ReponseChangementExterne } from '../types';
import { createListMemoryStore, defaultListMemory } from './listMemory';
import { baseOrder, loadExternal, loadLocal } from './loading';
import {
  MESSAGE_CONFLIT,
  MESSAGE_ECRITURE_REFUSEE,
  MESSAGE_HORS_LIGNE,
  buildExternalRecord,
  deleteExternal,
  deleteLocal,
  externalRecordWrite,
  localRecordWrite,
} from './recordWrite';

const module1 = findModule('module1');
const module3 = findModule('module3');
const fixedBytes = (length: number) => new Uint8Array(length).fill(7);

describe('loading', () => {
  it('reads the records of the current mode, most recently modified first, with reference lists', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'factures_transit', [
      realRecord('old', '2026-12-01T00:00:00.000Z'),
      { ...realRecord('training', '2026-12-05T00:00:00.000Z'), est_formation: true },
      realRecord('new', '2026-12-03T00:00:00.000Z'),
      { ...realRecord('legacy', '2026-12-02T00:00:00.000Z'), est_formation: undefined as unknown as boolean },
    ]);
    await writeRecordsAsIs(store, 'dossiers_transit', [
      ...sampleRecords('module1'),
      { ...realRecord('dos-training', '1'), est_formation: true },
    ]);

    const normal = await loadLocal(store, module3, false);
    expect(normal.records.map((record) => record.id)).toEqual(['new', 'legacy', 'old']);
    expect(normal.listesReference.dossiers_transit?.map((record) => record.id)).toEqual([
      'ex-module1-1',
      'ex-module1-2',
      'ex-module1-3',
    ]);

    const training = await loadLocal(store, module3, true);
    expect(training.records.map((record) => record.id)).toEqual(['training']);
    expect(training.listesReference.dossiers_transit?.map((record) => record.id)).toEqual(['dos-training']);
  });

  it('an unreadable table gives an empty list instead of failing', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'factures_transit', [realRecord('f1', '1')]);
    const failing = () => {
      throw new Error('lecture');
    };
    const broken = {
      ...store,
      db: { ...store.db, getAll: vi.fn().mockRejectedValue(new Error('lecture')), transaction: failing },
    };
    const data = await loadLocal(broken as unknown as typeof store, module3, false);
    expect(data.records).toEqual([]);
    expect(data.listesReference).toEqual({ dossiers_transit: [] });
  });

  it('on a secondary device reads the snapshot, leaving training rows out', () => {
    const data = loadExternal(
      {
        factures_transit: [
          realRecord('a', '1'),
          { ...realRecord('t', '3'), est_formation: true },
          realRecord('b', '2'),
        ],
      },
      module3,
    );
    expect(data.records.map((record) => record.id)).toEqual(['b', 'a']);
    expect(data.listesReference).toEqual({ dossiers_transit: [] });
  });

  it('on a secondary device works a table out again only when its copy changed', () => {
    const factures = [realRecord('a', '1')];
    const dossiers = [realRecord('d', '1')];
    const ids = (rows: readonly { id: string }[] | undefined) => rows?.map((row) => row.id);
    const first = loadExternal({ factures_transit: factures, dossiers_transit: dossiers }, module3);

    const referenceChanged = [...dossiers, realRecord('e', '2')];
    const second = loadExternal({ factures_transit: factures, dossiers_transit: referenceChanged }, module3);
    expect(second.records).toBe(first.records);
    expect(ids(second.listesReference.dossiers_transit)).toEqual(['d', 'e']);

    const third = loadExternal(
      { factures_transit: [...factures, realRecord('b', '2')], dossiers_transit: referenceChanged },
      module3,
    );
    expect(ids(third.records)).toEqual(['b', 'a']);
    expect(third.listesReference.dossiers_transit).toBe(second.listesReference.dossiers_transit);
  });

  it('base order keeps read order among equal instants and puts missing instants last', () => {
    const records = [
      realRecord('x', 'same'),
      realRecord('y', 'same'),
      { ...realRecord('z', ''), modifie_le: undefined as unknown as string },
    ];
    expect(baseOrder(records).map((record) => record.id)).toEqual(['x', 'y', 'z']);
  });
});

describe('local record write and delete', () => {
  it('saves through the store with the user and the training flag', async () => {
    const store = await openFreshStore();
    const write = localRecordWrite(store, 'awa', true);
    const result = await write('dossiers_transit', { numero_dossier: 'DOS-1' });
    expect(result.ok).toBe(true);
    expect(result.record).toMatchObject({
      numero_dossier: 'DOS-1',
      est_formation: true,
      version_enregistrement: 1,
    });
  });

  it('a store failure rejects', async () => {
    const store = await openFreshStore();
    await expect(localRecordWrite(store, 'awa', false)('table_inconnue', {})).rejects.toThrow();
  });

  it('deletes every id at once with one journal entry', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'dossiers_transit', sampleRecords('module1'));
    await saveRecord(store, 'dossiers_transit', { id: 'mine' }, 'awa');
    expect(
      await deleteLocal(store, 'dossiers_transit', ['ex-module1-1', 'ex-module1-3', 'mine'], 'awa'),
    ).toEqual({ ok: true });
    expect((await readTable(store, 'dossiers_transit')).map((record) => record.id)).toEqual(['ex-module1-2']);
    const [last] = await latestEntries(store, 1);
    expect(last).toMatchObject({
      action: 'SUPPRESSION_GROUPEE',
      cible: 'dossiers_transit',
      details: 'nb=3',
      utilisateur: 'awa',
    });
  });
});

describe('secondary device record write', () => {
  const clock = manualClock(Date.UTC(2026, 11, 13, 10, 0, 0, 0), 0);

  it('builds the full record from the values and the base version', () => {
    const built = buildExternalRecord(
      { numero_dossier: 'A', est_formation: true, version_enregistrement: 9 },
      undefined,
      clock,
      fixedBytes,
    );
    expect(built).toMatchObject({
      numero_dossier: 'A',
      version_enregistrement: 1,
      cree_le: '2026-12-13T10:00:00.000Z',
      modifie_le: '2026-12-13T10:00:00.000Z',
      est_formation: false,
    });
    expect(built.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(built.op_uuid).toBe(built.id);
    const edited = buildExternalRecord(
      { id: 'r1', op_uuid: 'op-1', cree_le: '2026-01-01T00:00:00.000Z' },
      4,
      clock,
      fixedBytes,
    );
    expect(edited).toMatchObject({
      id: 'r1',
      op_uuid: 'op-1',
      version_enregistrement: 5,
      cree_le: '2026-01-01T00:00:00.000Z',
    });
  });

  const answers: [string, ReponseChangementExterne, object][] = [
    ['conflict', { ok: false, conflit: true }, { ok: false, conflit: true, message: MESSAGE_CONFLIT }],
    [
      'conflict with message',
      { ok: false, conflit: true, message: 'M' },
      { ok: false, conflit: true, message: 'M' },
    ],
    [
      'offline',
      { ok: true, horsLigne: true },
      { ok: true, message: MESSAGE_HORS_LIGNE, record: expect.objectContaining({ id: 'r1' }) },
    ],
    [
      'success with record',
      { ok: true, record: realRecord('r1', 'srv'), message: 'Fait' },
      { ok: true, message: 'Fait', record: realRecord('r1', 'srv') },
    ],
    [
      'success without record',
      { ok: true },
      { ok: true, record: expect.objectContaining({ id: 'r1', version_enregistrement: 3 }) },
    ],
    ['refusal', { ok: false }, { ok: false, message: MESSAGE_ECRITURE_REFUSEE }],
    [
      'refusal with message',
      { ok: false, message: 'Action refusée pour votre rôle.' },
      { ok: false, message: 'Action refusée pour votre rôle.' },
    ],
  ];

  it.each(answers)('maps the answer: %s', async (_case, answer, expected) => {
    const sent: ChangementExterne[] = [];
    const write = externalRecordWrite(
      async (change) => {
        sent.push(change);
        return answer;
      },
      clock,
      fixedBytes,
    );
    expect(await write('dossiers_transit', { id: 'r1' }, 2)).toEqual(expected);
    expect(sent).toEqual([
      {
        type: 'upsert',
        table: 'dossiers_transit',
        record: expect.objectContaining({ id: 'r1' }),
        base_version: 2,
      },
    ]);
  });

  it('sends no base version for a new record', async () => {
    const sent: ChangementExterne[] = [];
    await externalRecordWrite(
      async (change) => (sent.push(change), { ok: true }),
      clock,
      fixedBytes,
    )('t', {});
    expect(sent[0]).not.toHaveProperty('base_version');
  });
});

describe('secondary device delete', () => {
  it('sends one change per id and stops at the first refusal', async () => {
    const sent: string[] = [];
    const send = async (change: ChangementExterne): Promise<ReponseChangementExterne> => {
      if (change.type !== 'delete') throw new Error('upsert');
      sent.push(change.id);
      if (change.id === 'b') return { ok: true, horsLigne: true };
      if (change.id === 'c') return { ok: false };
      return { ok: true };
    };
    expect(await deleteExternal(send, 't', ['a', 'b', 'c', 'd'])).toEqual({
      ok: false,
      message: "Suppression refusée par l'appareil maître.",
    });
    expect(sent).toEqual(['a', 'b', 'c']);
    expect(await deleteExternal(send, 't', ['a', 'b'])).toEqual({ ok: true });
  });
});

describe('list state memory', () => {
  it('starts from the default sort and remembers each module separately', () => {
    const memory = createListMemoryStore();
    expect(memory.read(module1)).toEqual(defaultListMemory(module1));
    expect(defaultListMemory(module1)).toMatchObject({
      triColonne: 'date_arrivee',
      triSens: 'desc',
      filtreStatut: 'TOUS',
    });
    memory.write('module1', { ...defaultListMemory(module1), recherche: 'etoile', scrollY: 420 });
    expect(memory.read(module1)).toMatchObject({ recherche: 'etoile', scrollY: 420 });
    expect(memory.read(module3).recherche).toBe('');
  });

  it('a module without a default sort has no sort column and the direction "desc"', () => {
    expect(defaultListMemory({ ...module1, triDefaut: undefined })).toMatchObject({
      triColonne: null,
      triSens: 'desc',
    });
  });
});
