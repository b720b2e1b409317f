import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../../platform/memoryStorage';
import { mutateOutcome } from './mutateAnswer';
import type { Mutation } from './mutation';
import { OFFLINE_QUEUE_KEY, enqueue, readQueue, writeQueue } from './offlineQueue';
import { replayQueue } from './replay';
import { applyChangeList, snapshotUpdate } from './snapshotUpdate';
import { layQueue, tablesFromSnapshot } from './tables';
import { record } from './testing';
import type { WifiReply } from './wifiApi';

const T = 'repertoire_transit';
const upsert = (op: string, id: string, fields: Record<string, unknown> = {}): Mutation => ({
  op_uuid: op,
  type: 'upsert',
  table: T,
  record: record(id, 1, fields),
  cree_le: '2026-12-14T08:00:00.000Z',
});
const remove = (op: string, id: string): Mutation => ({
  op_uuid: op,
  type: 'delete',
  table: T,
  id,
  cree_le: '',
});
/** As this device keeps a change made by account c1. */
const mine = (mutation: object) => ({ ...mutation, compte_id: 'c1' });
const answer = (status: number, body: Record<string, unknown> = {}): WifiReply => ({
  reseau: false,
  status,
  body,
});

describe('the offline queue', () => {
  it.each([
    ['nothing stored', undefined, []],
    ['text that is not JSON', '{oops', []],
    ['JSON that is not a list', '{"op_uuid":"x"}', []],
    [
      'a list with damaged elements',
      JSON.stringify([
        mine(upsert('a', '1')),
        mine({ type: 'upsert', table: T }),
        mine(remove('b', '')),
        mine(remove('c', '2')),
        7,
      ]),
      ['a', 'c'],
    ],
    [
      "a list holding other accounts' changes and changes of no account",
      JSON.stringify([mine(remove('a', '1')), { ...remove('b', '2'), compte_id: 'c2' }, remove('c', '3')]),
      ['a'],
    ],
  ])('reads %s', (_label, stored, ops) => {
    const storage = memoryStorage(stored === undefined ? {} : { [OFFLINE_QUEUE_KEY]: stored });
    expect(readQueue('c1', storage).map((mutation) => mutation.op_uuid)).toEqual(ops);
  });

  it('replaces an operation queued twice and puts it last', () => {
    const queue = enqueue(
      enqueue(enqueue([], upsert('a', '1')), upsert('b', '2')),
      upsert('a', '1', { v: 2 }),
    );
    expect(queue.map((mutation) => mutation.op_uuid)).toEqual(['b', 'a']);
    expect((queue[1] as Extract<Mutation, { type: 'upsert' }>).record.v).toBe(2);
  });

  it('survives a storage that refuses writes, and an empty queue leaves no key behind', () => {
    const full = memoryStorage({}, { failWrites: true });
    expect(() => writeQueue('c1', [upsert('a', '1')], full)).not.toThrow();
    const storage = memoryStorage();
    writeQueue('c1', [upsert('a', '1')], storage);
    expect(readQueue('c1', storage)).toEqual([upsert('a', '1')]);
    writeQueue('c1', [], storage);
    expect(storage.entries.has(OFFLINE_QUEUE_KEY)).toBe(false);
  });

  it("replaces one account's changes and leaves the others' as stored", () => {
    const storage = memoryStorage({
      [OFFLINE_QUEUE_KEY]: JSON.stringify([
        { ...remove('b', '2'), compte_id: 'c2' },
        mine(remove('old', '1')),
      ]),
    });
    writeQueue('c1', [upsert('a', '1'), remove('d', '4')], storage);
    expect(readQueue('c2', storage).map((mutation) => mutation.op_uuid)).toEqual(['b']);
    expect(readQueue('c1', storage).map((mutation) => mutation.op_uuid)).toEqual(['a', 'd']);
    writeQueue('c1', [], storage);
    expect(JSON.parse(storage.read(OFFLINE_QUEUE_KEY)!)).toEqual([{ ...remove('b', '2'), compte_id: 'c2' }]);
  });
});

describe('the owner tables with the queue laid over them', () => {
  const base = tablesFromSnapshot({ [T]: [record('1', 1, { n: 'un' }), record('2', 1, { n: 'deux' })] });
  const ids = (queue: Mutation[]) =>
    (layQueue(base, queue)[T] ?? []).map((row) => `${row.id}:${String(row.n)}`);

  it.each([
    [
      'an upsert of a new record goes first',
      [upsert('a', '3', { n: 'trois' })],
      ['3:trois', '1:un', '2:deux'],
    ],
    [
      'an upsert of a known record replaces it in place',
      [upsert('a', '2', { n: 'DEUX' })],
      ['1:un', '2:DEUX'],
    ],
    ['a delete removes it', [remove('a', '1')], ['2:deux']],
    ['mutations apply in queue order', [upsert('a', '3', { n: 'x' }), remove('b', '3')], ['1:un', '2:deux']],
    [
      'a table outside the five modules is ignored',
      [{ ...upsert('a', '9'), table: 'comptes' }],
      ['1:un', '2:deux'],
    ],
  ])('%s', (_label, queue, expected) => {
    expect(ids(queue as Mutation[])).toEqual(expected);
  });

  it('keeps the tables no mutation touches, so their screens need not redraw', () => {
    const laid = layQueue(base, [upsert('a', '3')]);
    expect(laid.dossiers_transit).toBe(base.dossiers_transit);
    expect(layQueue(base, [])).toBe(base);
  });

  it('reads only the five module tables of a snapshot, and rows with an id', () => {
    const tables = tablesFromSnapshot({
      [T]: [record('1', 1), { sans: 'id' }, null],
      comptes: [record('x', 1)],
    });
    expect(Object.keys(tables).sort()).toEqual([
      'baremes_transit',
      'caisse_transit',
      'dossiers_transit',
      'factures_transit',
      'repertoire_transit',
    ]);
    expect(tables[T]).toHaveLength(1);
  });
});

describe('what a mutate answer means', () => {
  const current = record('1', 4);
  it.each<[string, WifiReply, 'upsert' | 'delete', unknown]>([
    ['no answer', { reseau: true }, 'upsert', { issue: 'non-recu' }],
    [
      '503, the owner could not store it',
      answer(503, { ok: false, erreur: 'disque plein' }),
      'upsert',
      { issue: 'non-recu' },
    ],
    ['500', answer(500), 'delete', { issue: 'non-recu' }],
    [
      '401 with a message',
      answer(401, { erreur: 'Session révoquée par le Propriétaire.' }),
      'upsert',
      { issue: 'session', message: 'Session révoquée par le Propriétaire.' },
    ],
    ['401 without one', answer(401), 'delete', { issue: 'session', message: 'Session révoquée ou expirée.' }],
    [
      '409 with the current record',
      answer(409, { conflit: true, current }),
      'upsert',
      { issue: 'conflit', current },
    ],
    [
      '409 without a record',
      answer(409, { erreur: 'Conflit' }),
      'upsert',
      { issue: 'refuse', message: 'Conflit' },
    ],
    [
      '200 with the stamped record',
      answer(200, { ok: true, record: current }),
      'upsert',
      { issue: 'accepte', record: current },
    ],
    ['200 idempotent', answer(200, { ok: true, idempotent: true }), 'upsert', { issue: 'accepte' }],
    [
      '403 with its message',
      answer(403, { erreur: 'Rôle Lecteur : accès strictement en lecture seule.' }),
      'upsert',
      { issue: 'refuse', message: 'Rôle Lecteur : accès strictement en lecture seule.' },
    ],
    [
      '403 without one',
      answer(403),
      'delete',
      { issue: 'refuse', message: 'Action refusée pour votre rôle.' },
    ],
    [
      '400 without one',
      answer(400),
      'upsert',
      { issue: 'refuse', message: "Action refusée par l'appareil maître." },
    ],
    [
      '200 that is not ok',
      answer(200, { ok: false }),
      'upsert',
      { issue: 'refuse', message: "Action refusée par l'appareil maître." },
    ],
  ])('%s', (_label, reply, type, expected) => {
    expect(mutateOutcome(reply, type)).toEqual(expected);
  });
});

describe('replaying the queue', () => {
  const queue = [upsert('a', '1'), upsert('b', '2'), remove('c', '3')];
  const run = (replies: WifiReply[]) => {
    const sent: string[] = [];
    const result = replayQueue(queue, async (mutation) => {
      sent.push(mutation.op_uuid);
      return replies[sent.length - 1] ?? answer(200, { ok: true });
    });
    return result.then((outcome) => ({ ...outcome, sent, reste: outcome.reste.map((m) => m.op_uuid) }));
  };

  it.each<[string, WifiReply[], Record<string, unknown>]>([
    ['all accepted', [], { sent: ['a', 'b', 'c'], reste: [], interrompu: false }],
    [
      'the second meets the network failure',
      [answer(200, { ok: true }), { reseau: true }],
      { sent: ['a', 'b'], reste: ['b', 'c'], interrompu: true },
    ],
    [
      'a refusal leaves the queue and the replay goes on',
      [answer(403, { erreur: 'non' })],
      { sent: ['a', 'b', 'c'], reste: [], interrompu: false },
    ],
    [
      'a 401 stops and leaves the queue as it was',
      [answer(200, { ok: true }), answer(401, { erreur: 'Session révoquée par le Propriétaire.' })],
      { sent: ['a', 'b'], reste: ['a', 'b', 'c'], sessionTerminee: 'Session révoquée par le Propriétaire.' },
    ],
  ])('%s', async (_label, replies, expected) => {
    expect(await run(replies)).toMatchObject(expected);
  });

  it('turns each 409 into a conflict of source "wifi" and takes the mutation out', async () => {
    const current = record('2', 5, { n: 'maître' });
    const result = await run([answer(200, { ok: true }), answer(409, { conflit: true, current })]);
    expect(result.reste).toEqual([]);
    expect(result.conflits).toEqual([
      {
        id: '2',
        table: T,
        local: queue[1]!.type === 'upsert' ? queue[1]!.record : null,
        distant: current,
        source: 'wifi',
      },
    ]);
  });
});

describe('a snapshot answer applied to the copy held', () => {
  const held = tablesFromSnapshot({ [T]: [record('1', 1, { n: 'un' }), record('2', 1, { n: 'deux' })] });
  const changeList = (body: Record<string, unknown>): WifiReply => ({
    reseau: false,
    status: 200,
    etag: '"run-9"',
    body: {
      ok: true,
      changements: true,
      depuis: '"run-7"',
      etag: '"run-9"',
      compte: { id: 'c1' },
      tables_maj: {},
      tables_supprimes: {},
      tombstones_maj: [],
      tombstones_supprimes: [],
      ...body,
    },
  });
  const rows = (update: ReturnType<typeof snapshotUpdate>) =>
    update?.kind === 'copie'
      ? (update.tables[T] ?? []).map((row) => `${row.id}:${String(row.n)}`)
      : update?.kind;

  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'a changed record replaces its own in place',
      { tables_maj: { [T]: [record('1', 2, { n: 'UN' })] } },
      ['1:UN', '2:deux'],
    ],
    [
      'a new record goes at the end',
      { tables_maj: { [T]: [record('3', 1, { n: 'trois' })] } },
      ['1:un', '2:deux', '3:trois'],
    ],
    [
      'a removed id goes, an unknown one changes nothing',
      { tables_supprimes: { [T]: ['2', 'jamais-vu'] } },
      ['1:un'],
    ],
    [
      'removals apply before changes',
      { tables_supprimes: { [T]: ['1'] }, tables_maj: { [T]: [record('1', 3, { n: 'neuf' })] } },
      ['2:deux', '1:neuf'],
    ],
    [
      'a table outside the five modules is ignored',
      { tables_maj: { comptes: [record('x', 1)] } },
      ['1:un', '2:deux'],
    ],
  ])('%s', (_label, body, expected) => {
    expect(rows(snapshotUpdate(changeList(body), held, '"run-7"'))).toEqual(expected);
  });

  it('applies change lists one after another without touching the copies they replace', () => {
    const steps: [Record<string, unknown>, Record<string, unknown>][] = [
      [{ [T]: [record('3', 1, { n: 'trois' })] }, {}],
      [{ [T]: [record('1', 2, { n: 'UN' })] }, {}],
      [{}, { [T]: ['2'] }],
      [{ [T]: [record('3', 2, { n: 'TROIS' }), record('4', 1, { n: 'quatre' })] }, {}],
      [{ [T]: [record('1', 3, { n: 'Un' })] }, {}],
    ];
    const copies = steps.reduce(
      (done, [majs, supprimes]) => [...done, applyChangeList(done.at(-1)!, majs, supprimes)],
      [held],
    );
    const shown = (tables: (typeof copies)[number]) =>
      (tables[T] ?? []).map((row) => `${row.id}:${String(row.n)}`);
    expect(copies.map(shown)).toEqual([
      ['1:un', '2:deux'],
      ['1:un', '2:deux', '3:trois'],
      ['1:UN', '2:deux', '3:trois'],
      ['1:UN', '3:trois'],
      ['1:UN', '3:TROIS', '4:quatre'],
      ['1:Un', '3:TROIS', '4:quatre'],
    ]);
  });

  it('keeps the tables a change list does not name, and takes its tag', () => {
    const update = snapshotUpdate(changeList({ tables_maj: { [T]: [record('3', 1)] } }), held, '"run-7"');
    expect(update).toMatchObject({ kind: 'copie', etag: '"run-9"', compte: { id: 'c1' } });
    expect(update?.kind === 'copie' && update.tables.dossiers_transit).toBe(held.dossiers_transit);
    expect(update?.kind === 'copie' && 'structure' in update).toBe(false);
  });

  it.each<[string, WifiReply, string | undefined, unknown]>([
    ['304', { reseau: false, status: 304, body: {} }, '"run-7"', 'inchange'],
    ['a change list from another tag', changeList({}), '"run-8"', 'decale'],
    ['a change list to a device that sent no tag', changeList({}), undefined, 'decale'],
    [
      'a full snapshot',
      { reseau: false, status: 200, body: { ok: true, tables: { [T]: [record('9', 1, { n: 'neuf' })] } } },
      '"run-7"',
      ['9:neuf'],
    ],
    ['a refusal', { reseau: false, status: 403, body: { ok: false } }, '"run-7"', undefined],
  ])('%s', (_label, reply, sentTag, expected) => {
    expect(rows(snapshotUpdate(reply, held, sentTag))).toEqual(expected);
  });
});
