import { describe, expect, it } from 'vitest';
import type { StoredRecord } from '../../store';
import { copyAfterChangeList, decodeTables, encodeTables } from './copyDiff';
import type { Tables } from './tables';
import { snapshotWorkerClient } from './snapshotWorkerClient';
import { fakeServer, inThreadWorker, record } from './testing';
import type { WifiReply } from './wifiApi';

const TABLE = 'dossiers_transit';
const a = record('a', 1, { nom: 'Alpha', lignes: [{ montant: 10 }] });
const b = record('b', 1, { nom: 'Bravo', lignes: [] });
const c = record('c', 1, { nom: 'Charlie', lignes: [] });

describe('a table sent as the difference from the held copy', () => {
  /** The records of `next` sent whole, in order; all others travel as a position. */
  const cases: { name: string; held: StoredRecord[]; next: StoredRecord[]; whole: StoredRecord[] }[] = [
    {
      name: 'unchanged records go as positions',
      held: [a, b],
      next: [{ ...a, lignes: [{ montant: 10 }] }, b],
      whole: [],
    },
    { name: 'the new order is kept', held: [a, b, c], next: [c, a], whole: [] },
    { name: 'a new record goes whole', held: [a], next: [a, c], whole: [c] },
    {
      name: 'a record whose keys are in another order goes whole',
      held: [a],
      next: [{ nom: 'Alpha', ...a }],
      whole: [{ nom: 'Alpha', ...a }],
    },
    {
      name: 'a record with a field more goes whole',
      held: [a],
      next: [{ ...a, statut: 'Clos' }],
      whole: [{ ...a, statut: 'Clos' }],
    },
    {
      name: 'a record with most fields changed goes whole',
      held: [a],
      next: [
        { ...record('a', 2, { nom: 'Autre', lignes: [] }), op_uuid: 'x', cree_le: 'y', modifie_le: 'z' },
      ],
      whole: [
        { ...record('a', 2, { nom: 'Autre', lignes: [] }), op_uuid: 'x', cree_le: 'y', modifie_le: 'z' },
      ],
    },
    {
      name: 'a second record with a held id goes whole',
      held: [a],
      next: [
        { ...a, nom: 'Un' },
        { ...a, nom: 'Deux' },
      ],
      whole: [{ ...a, nom: 'Deux' }],
    },
  ];

  it.each(cases)('$name', ({ held, next, whole }) => {
    const encoded = encodeTables({ [TABLE]: held }, { [TABLE]: next });
    expect(encoded[TABLE]?.added).toEqual(whole);
    expect(decodeTables({ [TABLE]: held }, encoded)).toEqual({ [TABLE]: next });
  });

  it('groups the same change of several records into one patch, nested values compared by content', () => {
    const stamp = '2026-12-14T09:00:00.000Z';
    const next = [
      { ...a, modifie_le: stamp },
      { ...b, modifie_le: stamp },
      { ...c, lignes: [{ montant: 5 }] },
    ];
    const encoded = encodeTables({ [TABLE]: [a, b, c] }, { [TABLE]: next });
    expect(encoded[TABLE]).toEqual({
      order: Int32Array.from([0, 1, 2]),
      added: [],
      patches: [
        { at: Int32Array.from([0, 1]), set: { modifie_le: stamp } },
        { at: Int32Array.from([2]), set: { lignes: [{ montant: 5 }] } },
      ],
    });
    const decoded = decodeTables({ [TABLE]: [a, b, c] }, encoded);
    expect(decoded).toEqual({ [TABLE]: next });
  });

  it('cannot be rebuilt on a copy that lacks a record it names', () => {
    const encoded = encodeTables({ [TABLE]: [a, b] }, { [TABLE]: [a, { ...b, modifie_le: 'z' }] });
    expect(decodeTables({ [TABLE]: [a] }, encoded)).toBeUndefined();
    expect(decodeTables({}, encoded)).toBeUndefined();
  });
});

/** The worker over a server that gives `replies` in turn, and the page's side of it. */
function scriptedWorker(replies: WifiReply[]) {
  const { worker, answers } = inThreadWorker({ ...fakeServer().api, snapshot: async () => replies.shift()! });
  const ask = snapshotWorkerClient(
    () => worker,
    () => Promise.reject(new Error('the page must not fetch')),
  ).snapshot;
  return { ask, answers };
}

describe('the held copy after a change list', () => {
  const held = { seq: 3, etag: '"e1"', tables: { [TABLE]: [a, b] } as Tables };
  const list = {
    changements: true,
    depuis: '"e1"',
    etag: '"e2"',
    tables_maj: { [TABLE]: [c] },
    tables_supprimes: { [TABLE]: ['a'] },
  };

  it('applies a list that starts from it', () => {
    expect(copyAfterChangeList(held, list, '"e2"', 4)).toEqual({
      seq: 4,
      etag: '"e2"',
      tables: { [TABLE]: [b, c] },
    });
  });

  it.each([
    ['starts elsewhere', held, { ...list, depuis: '"e0"' }],
    ['finds nothing held', undefined, list],
  ])('leaves nothing held when the list %s', (_name, from, body) => {
    expect(copyAfterChangeList(from, body, '"e2"', 4)).toBeUndefined();
  });

  const ok = (body: Record<string, unknown>, etag: string): WifiReply => ({
    reseau: false,
    status: 200,
    body: { ok: true, ...body },
    etag,
  });

  it("lets the page's copy go after too many change lists: the next full snapshot comes whole", async () => {
    const lists = Array.from({ length: 70 }, (_, n) =>
      ok(
        {
          changements: true,
          depuis: `"e${n}"`,
          etag: `"e${n + 1}"`,
          tables_maj: { [TABLE]: [record('a', n + 2, { nom: 'Alpha', lignes: [] })] },
          tables_supprimes: {},
        },
        `"e${n + 1}"`,
      ),
    );
    const last = [record('a', 71, { nom: 'Alpha', lignes: [] }), b];
    const replies = [
      ok({ tables: { [TABLE]: [a, b] } }, '"e0"'),
      ...lists,
      ok({ tables: { [TABLE]: last } }, '"f"'),
    ];
    const { ask, answers } = scriptedWorker(replies);
    for (let n = 0; n <= 70; n += 1) await ask('jeton', `"e${n}"`);
    const full = await ask('jeton', '"e70"');
    expect(answers.at(-1)?.copie?.basis).toBe(0);
    expect(full.reseau ? undefined : (full.body.tables as Tables)[TABLE]).toEqual(last);
  });

  it('keeps the worker and the page in step across a change list', async () => {
    const replies: WifiReply[] = [
      ok({ tables: { [TABLE]: [a, b] } }, '"e1"'),
      ok(
        {
          changements: true,
          depuis: '"e1"',
          etag: '"e2"',
          tables_maj: { [TABLE]: [c] },
          tables_supprimes: {},
        },
        '"e2"',
      ),
      ok({ tables: { [TABLE]: [a, b, { ...c, modifie_le: 'z' }] } }, '"e3"'),
    ];
    const { ask, answers } = scriptedWorker(replies);
    await ask('jeton');
    await ask('jeton', '"e1"');
    const third = await ask('jeton', '"e2"');
    expect(answers[2]?.copie?.basis).toBe(answers[1]?.held);
    expect(answers[2]?.copie?.tables[TABLE]?.added).toEqual([]);
    expect(third.reseau ? undefined : (third.body.tables as Tables)[TABLE]).toEqual([
      a,
      b,
      { ...c, modifie_le: 'z' },
    ]);
  });
});
