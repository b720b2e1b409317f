import { afterEach, describe, expect, it, vi } from 'vitest';
import { readTable, writeRecordsAsIs } from '../access';
import { changeMarker } from '../changeMarker';
import { inTransaction } from '../database';
import type { LocalStore } from '../database';
import { deleteRecords, saveRecord } from '../records/recordWrites';
import { groupedCopy, openFreshStore, storedRecord } from '../testing';
import type { StoredRecord } from '../types';
import { LIST_STORE } from './listEntries';
import type { ListEntry } from './listEntries';
import { readRecordsOfMode } from './listReads';
import { GROUP_SIZE, GROUP_STORE, LOOSE_RECORDS } from './recordGroups';
import { deleteRecordIn, putRecordIn, putRecordsIn } from './tableWrites';

const TABLE = 'caisse_transit';

const many = (count: number, prefix: string, values: Record<string, unknown> = {}) =>
  Array.from({ length: count }, (_, index) =>
    storedRecord(`${prefix}${String(index).padStart(5, '0')}`, values),
  );

async function expectExactCopy(store: LocalStore): Promise<number[]> {
  const { expected, actual, sizes } = await groupedCopy(store);
  expect(actual).toEqual(expected);
  for (const size of sizes) {
    expect(size).toBeGreaterThan(0);
    expect(size).toBeLessThanOrEqual(GROUP_SIZE);
  }
  return sizes;
}

async function lotOf(store: LocalStore, id: string): Promise<number | undefined> {
  return ((await store.db.get(LIST_STORE, [TABLE, id])) as ListEntry | undefined)?.lot;
}

/** Every record of the mode as `readRecordsOfMode` gives it, in identifier order. */
async function readMode(store: LocalStore, modeFormation: boolean): Promise<StoredRecord[]> {
  let records: StoredRecord[] = [];
  await readRecordsOfMode(store, TABLE, modeFormation, {
    add: (chunk) => records.push(...chunk),
    restart: () => {
      records = [];
    },
  });
  return records.sort((a, b) => indexedDB.cmp(a.id, b.id));
}

async function tableOfMode(store: LocalStore, modeFormation: boolean): Promise<StoredRecord[]> {
  return (await readTable(store, TABLE)).filter(
    (record) => (record.est_formation === true) === modeFormation,
  );
}

type Case = [
  string,
  (store: LocalStore) => Promise<unknown>,
  (store: LocalStore, sizes: number[]) => Promise<void>,
];

// Each starts from a table of one full group and half another, one training record among them.
const cases: Case[] = [
  [
    'the same identifier twice in one bulk write, the last one of the other flag',
    (s) =>
      writeRecordsAsIs(s, TABLE, [
        storedRecord('x', { libelle: 'un' }),
        storedRecord('x', { est_formation: true }),
      ]),
    async (s) => {
      expect(await readMode(s, false)).not.toContainEqual(expect.objectContaining({ id: 'x' }));
      expect(await readMode(s, true)).toContainEqual(
        expect.objectContaining({ id: 'x', est_formation: true }),
      );
    },
  ],
  [
    'the delete of an absent identifier beside a present one',
    (s) => deleteRecords(s, TABLE, ['absent', 'a00003'], 'awa'),
    async (_s, sizes) => expect(sizes).toEqual([GROUP_SIZE - 1, 500, 1]),
  ],
  [
    'a save of a kept record, which stays in its group',
    (s) => saveRecord(s, TABLE, { id: 'a00003', libelle: 'changé' }, 'awa'),
    async (s, sizes) => {
      expect(await lotOf(s, 'a00003')).toBe(0);
      expect(sizes).toEqual([GROUP_SIZE, 500, 1]);
    },
  ],
  [
    'a record turned into a training record and back',
    async (s) => {
      await saveRecord(s, TABLE, { id: 'a00003' }, 'awa', true);
      expect((await readMode(s, true)).map((record) => record.id)).toEqual(['a00003', 't0']);
      await expectExactCopy(s);
      await saveRecord(s, TABLE, { id: 'a00003' }, 'awa', false);
    },
    async (s, sizes) => {
      expect(sizes).toEqual([GROUP_SIZE - 1, 500, 1]);
      expect(await lotOf(s, 'a00003')).toBeUndefined();
      expect((await readMode(s, true)).map((record) => record.id)).toEqual(['t0']);
    },
  ],
  [
    'new records once the last group is full',
    (s) => writeRecordsAsIs(s, TABLE, many(600, 'n')),
    async (s, sizes) => {
      expect(sizes).toEqual([GROUP_SIZE, GROUP_SIZE, 100, 1]);
      expect(await lotOf(s, 'n00599')).toBe(2);
    },
  ],
  [
    'every record of a group deleted',
    (s) =>
      deleteRecords(
        s,
        TABLE,
        Array.from({ length: 500 }, (_, index) => `a${String(GROUP_SIZE + index).padStart(5, '0')}`),
        'awa',
      ),
    async (s, sizes) => {
      expect(sizes).toEqual([GROUP_SIZE, 1]);
      await writeRecordsAsIs(s, TABLE, many(LOOSE_RECORDS, 'z'));
      expect(await lotOf(s, 'z00000')).toBe(1);
    },
  ],
  [
    'writes of one transaction made at once, on records of the same group',
    (s) =>
      inTransaction(s, [TABLE], (tx) =>
        Promise.all([
          deleteRecordIn(tx, TABLE, 'a00001'),
          deleteRecordIn(tx, TABLE, 'a00002'),
          putRecordIn(tx, TABLE, storedRecord('a00003', { libelle: 'changé' })),
          putRecordsIn(tx, TABLE, [storedRecord('a00001', { libelle: 'revenu' }), storedRecord('neuf')]),
        ]),
      ),
    async (s, sizes) => {
      expect(sizes).toEqual([GROUP_SIZE - 2, 500, 1]);
      expect(await lotOf(s, 'a00001')).toBeUndefined();
      expect(await readTable(s, TABLE)).toContainEqual(
        expect.objectContaining({ id: 'a00001', libelle: 'revenu' }),
      );
    },
  ],
  [
    'the table emptied and written again',
    (s) => writeRecordsAsIs(s, TABLE, [storedRecord('seul')], { replaceAll: true }),
    async (_s, sizes) => expect(sizes).toEqual([]),
  ],
  [
    'records added a few at a time, then a reading that finds enough of them loose',
    async (s) => {
      for (const prefix of ['p', 'q', 'r']) await writeRecordsAsIs(s, TABLE, many(LOOSE_RECORDS / 2, prefix));
      await saveRecord(s, TABLE, { id: 'q00001' }, 'awa', true);
      expect(await lotOf(s, 'p00000')).toBeUndefined();
      const marker = changeMarker(s);
      expect(await readMode(s, false)).toEqual(await tableOfMode(s, false));
      // The grouping runs after the reading, in a transaction of its own that this one waits for.
      await s.db.transaction(GROUP_STORE, 'readwrite').done;
      // No record changed: nothing is announced to whoever sends this device's data elsewhere.
      expect(changeMarker(s)).toBe(marker);
    },
    async (s, sizes) => {
      expect(sizes).toEqual([GROUP_SIZE, 500 + 1.5 * LOOSE_RECORDS - 1, 2]);
      expect(await lotOf(s, 'q00001')).toBe(0);
    },
  ],
];

// Each case writes a few thousand records: slow on a shared machine, not a fault.
const SLOW = { timeout: 30_000 };

describe('grouped copy of the records', SLOW, () => {
  it.each(cases)(
    'holds exactly the records of the table after %s',
    async (_case, write, check) => {
      const store = await openFreshStore();
      await writeRecordsAsIs(store, TABLE, [
        ...many(GROUP_SIZE + 500, 'a'),
        storedRecord('t0', { est_formation: true }),
      ]);
      expect(await expectExactCopy(store)).toEqual([GROUP_SIZE, 500, 1]);
      await write(store);
      await check(store, await expectExactCopy(store));
    },
    30_000,
  );

  it('a write that fails changes neither the records nor the copy', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, TABLE, many(10, 'a'));
    const before = await groupedCopy(store);
    await expect(
      inTransaction(store, [TABLE], async (tx) => {
        await putRecordsIn(tx, TABLE, [storedRecord('a00001', { libelle: 'perdu' }), storedRecord('b1')]);
        throw new Error('interrompu');
      }),
    ).rejects.toThrow('interrompu');
    expect(await groupedCopy(store)).toEqual(before);
  });
});

describe('whole-table read from the grouped copy', SLOW, () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  async function mixedTable(): Promise<LocalStore> {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, TABLE, [
      ...many(2_300, 'a'),
      ...many(40, 't', { est_formation: true }),
      storedRecord('u', { est_formation: 'true' }),
    ]);
    return store;
  }

  it.each([false, true])('gives every record of the mode (training %s) once', async (modeFormation) => {
    const store = await mixedTable();
    expect(await readMode(store, modeFormation)).toEqual(await tableOfMode(store, modeFormation));
  });

  it('reads records written behind the store, the copy rebuilt first', async () => {
    const store = await mixedTable();
    const raw = store.db.transaction(TABLE, 'readwrite');
    await Promise.all([raw.store.put(storedRecord('dehors')), raw.done]);

    expect(await readMode(store, false)).toEqual(await tableOfMode(store, false));
    await expectExactCopy(store);
  });

  it('reads the table itself when the copy still misses records after its rebuild', async () => {
    const store = await mixedTable();
    const getAll = IDBObjectStore.prototype.getAll;
    vi.spyOn(IDBObjectStore.prototype, 'getAll').mockImplementation(function (this: IDBObjectStore, ...args) {
      // A copy that always loses its first group.
      if (this.name === GROUP_STORE && args[1] !== undefined) {
        const [range, count] = args as [IDBKeyRange, number];
        if (range.lowerOpen === false)
          return getAll.call(this, IDBKeyRange.bound([TABLE, 0, 0], [TABLE, 0, []], true), count);
      }
      return getAll.apply(this, args);
    });
    expect(await readMode(store, false)).toEqual(await tableOfMode(store, false));
  });
});
