import { describe, expect, it } from 'vitest';
import { writeRecordsAsIs } from '../access';
import { inTransaction } from '../database';
import type { WriteTransaction } from '../database';
import { counterData, openFreshStore } from '../testing';
import type { StoredRecord } from '../types';
import { COUNTER_STORE } from './counters';
import { clearTableIn, deleteRecordIn, putRecordIn, putRecordsIn, rebuildListEntriesIn } from './tableWrites';

const TABLE = 'dossiers_transit';

const record = (id: string, values: Record<string, unknown> = {}): StoredRecord => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: '2026-01-01T00:00:00.000Z',
  modifie_le: '2026-01-02T00:00:00.000Z',
  est_formation: false,
  ...values,
});
const sample = (id: string) => record(id, { est_exemple: true });
const training = (id: string) => record(id, { est_formation: true });

// What the table holds first, the writes made in one transaction, and the counts the table must have
// afterwards: real records, samples, training records, training samples.
const cases: [string, StoredRecord[], (tx: WriteTransaction) => Promise<unknown>, number[]][] = [
  ['a new record', [], (tx) => putRecordIn(tx, TABLE, record('a')), [1, 0, 0, 0]],
  [
    'an existing record saved with the same flags',
    [record('a')],
    (tx) => putRecordIn(tx, TABLE, record('a', { numero_dossier: 'X' })),
    [1, 0, 0, 0],
  ],
  ['a sample saved as a real record', [sample('a')], (tx) => putRecordIn(tx, TABLE, record('a')), [1, 0, 0, 0]],
  ['a real record saved in training mode', [record('a')], (tx) => putRecordIn(tx, TABLE, training('a')), [0, 0, 1, 0]],
  [
    'flags that are not exactly on',
    [],
    (tx) => putRecordIn(tx, TABLE, record('a', { est_formation: 'true', est_exemple: 1 })),
    [1, 0, 0, 0],
  ],
  [
    'one identifier twice in one bulk write',
    [record('a')],
    (tx) => putRecordsIn(tx, TABLE, [sample('a'), training('b'), record('b'), training('a')]),
    [1, 0, 1, 0],
  ],
  [
    'a present and an absent record deleted',
    [record('a'), sample('b')],
    async (tx) => {
      await deleteRecordIn(tx, TABLE, 'b');
      await deleteRecordIn(tx, TABLE, 'absent');
    },
    [1, 0, 0, 0],
  ],
  [
    'one record deleted twice at once',
    [training('a'), record('b')],
    (tx) => Promise.all([deleteRecordIn(tx, TABLE, 'a'), deleteRecordIn(tx, TABLE, 'a')]),
    [1, 0, 0, 0],
  ],
  [
    'puts and deletes queued together',
    [record('a'), record('b'), sample('c')],
    (tx) =>
      Promise.all([
        putRecordsIn(tx, TABLE, [record('d'), sample('e')]),
        deleteRecordIn(tx, TABLE, 'a'),
        putRecordIn(tx, TABLE, training('b')),
        deleteRecordIn(tx, TABLE, 'c'),
        putRecordIn(tx, TABLE, training('f')),
      ]),
    [1, 1, 2, 0],
  ],
  [
    'a table emptied, then filled again',
    [record('a'), sample('b'), training('c')],
    async (tx) => {
      await clearTableIn(tx, TABLE);
      await putRecordsIn(tx, TABLE, [sample('a'), record('x')]);
    },
    [1, 1, 0, 0],
  ],
  [
    'a table emptied between writes queued with it',
    [record('a'), record('b')],
    (tx) =>
      Promise.all([
        putRecordIn(tx, TABLE, record('c')),
        clearTableIn(tx, TABLE),
        putRecordIn(tx, TABLE, sample('d')),
      ]),
    [0, 1, 0, 0],
  ],
  [
    'counters rebuilt from the records, then written to',
    [record('a'), sample('b'), training('c')],
    async (tx) => {
      await tx.objectStore(COUNTER_STORE).put({ table: TABLE, nombres: [[40, 0], [0, 0]] });
      await rebuildListEntriesIn(tx, TABLE);
      await deleteRecordIn(tx, TABLE, 'a');
    },
    [0, 1, 1, 0],
  ],
];

describe('counters of a module table', () => {
  it.each(cases)('follow %s', async (_case, initial, write, expected) => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, TABLE, initial);
    await writeRecordsAsIs(store, 'caisse_transit', [record('other'), sample('other-sample')]);
    await inTransaction(store, [TABLE], write);
    const { expected: counted, actual } = await counterData(store);
    expect(actual[TABLE]?.flat()).toEqual(expected);
    expect(actual).toEqual(counted);
  });
});
