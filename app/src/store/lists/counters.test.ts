import { describe, expect, it } from 'vitest';
import { writeRecordsAsIs } from '../access';
import { inTransaction } from '../database';
import type { WriteTransaction } from '../database';
import { deleteRecords } from '../records/recordWrites';
import { balanceData, counterData, openFreshStore, storedRecord } from '../testing';
import type { StoredRecord } from '../types';
import { BALANCE_STORE } from './clientBalances';
import { COUNTER_STORE } from './counters';
import { clearTableIn, deleteRecordIn, putRecordIn, putRecordsIn, rebuildListEntriesIn } from './tableWrites';

const TABLE = 'dossiers_transit';

const sample = (id: string) => storedRecord(id, { est_exemple: true });
const training = (id: string) => storedRecord(id, { est_formation: true });

// What the table holds first, the writes made in one transaction, and the counts the table must have
// afterwards: real records, samples, training records, training samples.
const cases: [string, StoredRecord[], (tx: WriteTransaction) => Promise<unknown>, number[]][] = [
  ['a new record', [], (tx) => putRecordIn(tx, TABLE, storedRecord('a')), [1, 0, 0, 0]],
  [
    'an existing record saved with the same flags',
    [storedRecord('a')],
    (tx) => putRecordIn(tx, TABLE, storedRecord('a', { numero_dossier: 'X' })),
    [1, 0, 0, 0],
  ],
  [
    'a sample saved as a real record',
    [sample('a')],
    (tx) => putRecordIn(tx, TABLE, storedRecord('a')),
    [1, 0, 0, 0],
  ],
  [
    'a real record saved in training mode',
    [storedRecord('a')],
    (tx) => putRecordIn(tx, TABLE, training('a')),
    [0, 0, 1, 0],
  ],
  [
    'flags that are not exactly on',
    [],
    (tx) => putRecordIn(tx, TABLE, storedRecord('a', { est_formation: 'true', est_exemple: 1 })),
    [1, 0, 0, 0],
  ],
  [
    'one identifier twice in one bulk write',
    [storedRecord('a')],
    (tx) => putRecordsIn(tx, TABLE, [sample('a'), training('b'), storedRecord('b'), training('a')]),
    [1, 0, 1, 0],
  ],
  [
    'a present and an absent record deleted',
    [storedRecord('a'), sample('b')],
    async (tx) => {
      await deleteRecordIn(tx, TABLE, 'b');
      await deleteRecordIn(tx, TABLE, 'absent');
    },
    [1, 0, 0, 0],
  ],
  [
    'one record deleted twice at once',
    [training('a'), storedRecord('b')],
    (tx) => Promise.all([deleteRecordIn(tx, TABLE, 'a'), deleteRecordIn(tx, TABLE, 'a')]),
    [1, 0, 0, 0],
  ],
  [
    'puts and deletes queued together',
    [storedRecord('a'), storedRecord('b'), sample('c')],
    (tx) =>
      Promise.all([
        putRecordsIn(tx, TABLE, [storedRecord('d'), sample('e')]),
        deleteRecordIn(tx, TABLE, 'a'),
        putRecordIn(tx, TABLE, training('b')),
        deleteRecordIn(tx, TABLE, 'c'),
        putRecordIn(tx, TABLE, training('f')),
      ]),
    [1, 1, 2, 0],
  ],
  [
    'a table emptied, then filled again',
    [storedRecord('a'), sample('b'), training('c')],
    async (tx) => {
      await clearTableIn(tx, TABLE);
      await putRecordsIn(tx, TABLE, [sample('a'), storedRecord('x')]);
    },
    [1, 1, 0, 0],
  ],
  [
    'a table emptied between writes queued with it',
    [storedRecord('a'), storedRecord('b')],
    (tx) =>
      Promise.all([
        putRecordIn(tx, TABLE, storedRecord('c')),
        clearTableIn(tx, TABLE),
        putRecordIn(tx, TABLE, sample('d')),
      ]),
    [0, 1, 0, 0],
  ],
  [
    'counters rebuilt from the records, then written to',
    [storedRecord('a'), sample('b'), training('c')],
    async (tx) => {
      await tx.objectStore(COUNTER_STORE).put({
        table: TABLE,
        nombres: [
          [40, 0],
          [0, 0],
        ],
      });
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
    await writeRecordsAsIs(store, 'caisse_transit', [storedRecord('other'), sample('other-sample')]);
    await inTransaction(store, [TABLE], write);
    const { expected: counted, actual } = await counterData(store);
    expect(actual[TABLE]?.flat()).toEqual(expected);
    expect(actual).toEqual(counted);
  });
});

const INVOICES = 'factures_transit';
const invoice = (
  id: string,
  nom_client: unknown,
  reste_a_payer: unknown,
  values: Record<string, unknown> = {},
) => storedRecord(id, { nom_client, reste_a_payer, ...values });

// What the invoices are first and the writes made to them in one transaction; afterwards each client's
// balance must be what the invoices say.
const balanceCases: [string, StoredRecord[], (tx: WriteTransaction) => Promise<unknown>][] = [
  ['an unpaid invoice', [], (tx) => putRecordIn(tx, INVOICES, invoice('a', ' Zoé ', 500))],
  [
    'an invoice moved to another client, and one paid',
    [invoice('a', 'Zoé', 500), invoice('b', 'Zoé', 300), invoice('c', 'Bako', 1)],
    async (tx) => {
      await putRecordIn(tx, INVOICES, invoice('a', 'Bako', 500));
      await putRecordIn(tx, INVOICES, invoice('c', 'Bako', 0));
    },
  ],
  [
    'training invoices and samples',
    [invoice('a', 'Zoé', 500)],
    (tx) =>
      putRecordsIn(tx, INVOICES, [
        invoice('a', 'Zoé', 500, { est_formation: true }),
        invoice('b', 'Zoé', 200, { est_exemple: true }),
        invoice('c', 'Zoé', 100, { est_formation: 'true' }),
      ]),
  ],
  [
    'balances that are not whole numbers, then whole again',
    [invoice('a', 'Zoé', 500), invoice('b', 'Zoé', '0.5')],
    async (tx) => {
      await putRecordsIn(tx, INVOICES, [invoice('c', 'Zoé', 0.25), invoice('d', 'Kanté', 2e300)]);
      await putRecordIn(tx, INVOICES, invoice('b', 'Zoé', 7));
    },
  ],
  [
    'writes of one client queued together, one identifier twice',
    [invoice('a', 'Zoé', 500), invoice('b', 'Zoé', 300), invoice('c', 'Bako', 50)],
    (tx) =>
      Promise.all([
        putRecordsIn(tx, INVOICES, [invoice('d', 'Zoé', 10), invoice('d', 'Bako', 20)]),
        deleteRecordIn(tx, INVOICES, 'a'),
        putRecordIn(tx, INVOICES, invoice('b', 'Bako', 300)),
        deleteRecordIn(tx, INVOICES, 'c'),
        putRecordIn(tx, INVOICES, invoice('e', 'Zoé', 1)),
      ]),
  ],
  [
    'invoices emptied between writes queued with it',
    [invoice('a', 'Zoé', 500)],
    (tx) =>
      Promise.all([
        putRecordIn(tx, INVOICES, invoice('b', 'Zoé', 5)),
        clearTableIn(tx, INVOICES),
        putRecordIn(tx, INVOICES, invoice('c', 'Bako', 9)),
      ]),
  ],
  [
    'every invoice of a client deleted',
    [invoice('a', 'Zoé', 500), invoice('b', 'Zoé', 1), invoice('c', 'Bako', 2)],
    (tx) => Promise.all([deleteRecordIn(tx, INVOICES, 'a'), deleteRecordIn(tx, INVOICES, 'b')]),
  ],
  [
    'balances rebuilt from the invoices',
    [invoice('a', 'Zoé', 500), invoice('b', 'Bako', '1.5')],
    async (tx) => {
      await tx.objectStore(BALANCE_STORE).put({ nom: 'Zoé', reste: 1, factures: 9, inexactes: 0 });
      await rebuildListEntriesIn(tx, INVOICES);
    },
  ],
];

describe('client balances', () => {
  it.each(balanceCases)('follow %s', async (_case, initial, write) => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, INVOICES, initial);
    await inTransaction(store, [INVOICES], write);
    const { expected, actual } = await balanceData(store);
    expect(actual).toEqual(expected);
  });

  it('are summed exactly and whole balances alone are summed', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, INVOICES, [
      invoice('a', ' Zoé ', ' 1500 '),
      invoice('b', 'Zoé', 2500),
      invoice('c', 'Zoé', '0.5'),
      invoice('d', 'Bako', 9_007_199_254_000),
      invoice('e', 'Bako', 740),
    ]);
    await deleteRecords(store, INVOICES, ['c'], 'awa');
    expect(await store.db.getAll(BALANCE_STORE)).toEqual([
      { nom: 'Bako', reste: 9_007_199_254_740, factures: 2, inexactes: 0 },
      { nom: 'Zoé', reste: 4000, factures: 2, inexactes: 0 },
    ]);
  });
});
