import { IDBFactory } from 'fake-indexeddb';
import { openDB } from 'idb';
import { describe, expect, it } from 'vitest';
import { catalogue, findModule } from '../../catalogue';
import { writeRecordsAsIs, readTable } from '../access';
import { restorePayload } from '../backup/restore';
import { inTransaction, openLocalStore } from '../database';
import type { LocalStore, WriteTransaction } from '../database';
import { deleteRecords, saveRecord } from '../records/recordWrites';
import { clearSamples, loadSamples } from '../records/samples';
import { applyTombstones } from '../records/tombstones';
import { databaseName, storeLayouts } from '../schema';
import {
  balanceData,
  counterData,
  groupedCopy,
  listSideData,
  manualClock,
  openFreshStore,
  storedRecord,
} from '../testing';
import type { StoredRecord } from '../types';
import { BALANCE_STORE } from './clientBalances';
import { COUNTER_STORE } from './counters';
import { LIST_STORE, listEntryOf, moduleOfTable, tableRange } from './listEntries';
import type { ListEntry } from './listEntries';
import { checkSideData, countModuleRecords, readWarningRows } from './listReads';

const TABLES = catalogue.map((module) => module.table);

async function expectExactSideData(store: LocalStore): Promise<void> {
  const { expected, actual } = await listSideData(store);
  expect(actual).toEqual(expected);
  const counters = await counterData(store);
  expect(counters.actual).toEqual(counters.expected);
  const balances = await balanceData(store);
  expect(balances.actual).toEqual(balances.expected);
  const copy = await groupedCopy(store);
  expect(copy.actual).toEqual(copy.expected);
}

type WritePath = [string, (store: LocalStore) => Promise<unknown>];

// Every way records are written, each starting from the same mixed store.
const writePaths: WritePath[] = [
  ['save record (new)', (s) => saveRecord(s, 'dossiers_transit', { date_arrivee: '05/12/2026' }, 'awa')],
  [
    'save record (changing the default-sort key and the sample flag)',
    (s) =>
      saveRecord(s, 'dossiers_transit', { id: 'd1', date_arrivee: '01/01/2020', est_exemple: false }, 'awa'),
  ],
  ['save record in training mode', (s) => saveRecord(s, 'caisse_transit', { id: 'c1' }, 'awa', true)],
  [
    'save record (an import file entering the warnings)',
    (s) =>
      saveRecord(
        s,
        'dossiers_transit',
        { id: 'd1', date_franchise: '01/12/2026', importateur: 'Bako' },
        'awa',
      ),
  ],
  [
    "save record (an invoice's client and balance)",
    (s) =>
      saveRecord(
        s,
        'factures_transit',
        { id: 'ex-module3-1', nom_client: ' Zoé ', reste_a_payer: '12.5' },
        'awa',
      ),
  ],
  [
    'save record (an invoice moved to another client, and one paid)',
    async (s) => {
      await saveRecord(
        s,
        'factures_transit',
        { id: 'ex-module3-1', nom_client: 'Zoé', reste_a_payer: 700 },
        'awa',
      );
      await saveRecord(s, 'factures_transit', { id: 'ex-module3-2', reste_a_payer: 0 }, 'awa');
    },
  ],
  ['delete records', (s) => deleteRecords(s, 'dossiers_transit', ['d1', 'absent'], 'awa')],
  ['delete invoices', (s) => deleteRecords(s, 'factures_transit', ['ex-module3-1', 'absent'], 'awa')],
  [
    'delete records of both modes and a sample, one named twice',
    (s) => deleteRecords(s, 'dossiers_transit', ['d3', 'ex-module1-1', 'd2', 'd3'], 'awa'),
  ],
  [
    'apply tombstones',
    (s) =>
      applyTombstones(
        s,
        [
          { table: 'dossiers_transit', id: 'd2', deleted_at: 'x', deleted_by: 'ben' },
          { table: 'comptes', id: 'd1', deleted_at: 'x', deleted_by: 'ben' },
        ],
        'ben',
      ),
  ],
  ['load samples', (s) => loadSamples(s, 'awa')],
  ['clear samples', (s) => clearSamples(s, 'awa')],
  ['write records as they are', (s) => writeRecordsAsIs(s, 'repertoire_transit', [storedRecord('r9')])],
  [
    'write records as they are, flags changed and one identifier twice',
    (s) =>
      writeRecordsAsIs(s, 'dossiers_transit', [
        storedRecord('d1', { est_exemple: false }),
        storedRecord('d3', { est_formation: false, est_exemple: true }),
        storedRecord('n2', { est_exemple: true }),
        storedRecord('n2', { est_formation: true }),
      ]),
  ],
  [
    'write records as they are, replacing the table',
    (s) =>
      writeRecordsAsIs(s, 'dossiers_transit', [storedRecord('n1', { est_formation: true })], {
        replaceAll: true,
      }),
  ],
  [
    'restore a backup',
    (s) =>
      restorePayload(
        s,
        {
          dossiers_transit: [
            storedRecord('b1', { date_arrivee: '02/02/2022' }),
            storedRecord('b2', { est_exemple: true }),
          ],
          caisse_transit: [],
        },
        'awa',
      ),
  ],
];

async function mixedStore(): Promise<LocalStore> {
  const store = await openFreshStore();
  await loadSamples(store, 'awa');
  await writeRecordsAsIs(store, 'dossiers_transit', [
    storedRecord('d1', { date_arrivee: '27/11/2026', est_exemple: true }),
    storedRecord('d2', { date_arrivee: '2026-11-27', modifie_le: 42 }),
    storedRecord('d3', { est_formation: true }),
  ]);
  await writeRecordsAsIs(store, 'caisse_transit', [
    storedRecord('c1'),
    storedRecord('c2', { est_formation: 'true' }),
  ]);
  return store;
}

describe('side data of the lists', () => {
  it.each(writePaths)('stays exact after: %s', async (_path, write) => {
    const store = await mixedStore();
    await expectExactSideData(store);
    await write(store);
    await expectExactSideData(store);
  });

  it('a write that fails leaves neither the records nor the side data changed', async () => {
    const store = await mixedStore();
    const before = await listSideData(store);
    await expect(
      writeRecordsAsIs(
        store,
        'dossiers_transit',
        [storedRecord('ok'), { numero: 1 } as unknown as StoredRecord],
        {
          replaceAll: true,
        },
      ),
    ).rejects.toThrow();
    expect((await listSideData(store)).actual).toEqual(before.actual);
    await expectExactSideData(store);
  });

  it('keys flags as 0 or 1, dates as AAAA-MM-JJ and texts by collation rank', () => {
    const module1 = findModule('module1');
    const module4 = findModule('module4');
    expect(
      listEntryOf(
        module1,
        storedRecord('a', { date_arrivee: '05/12/2026', est_exemple: true, est_formation: true }),
      ),
    ).toEqual({
      table: 'dossiers_transit',
      id: 'a',
      formation: 1,
      exemple: 1,
      modifie: '2026-01-02T00:00:00.000Z',
      tri: '2026-12-05',
    });
    expect(
      listEntryOf(module1, storedRecord('b', { date_arrivee: 'bientôt', modifie_le: undefined })),
    ).toMatchObject({
      formation: 0,
      exemple: 0,
      modifie: '',
      tri: 'bientôt',
    });
    const rank = (nom: string) =>
      listEntryOf(module4, storedRecord('c', { nom_raison_sociale: nom })).tri as number;
    expect(rank('Étoile')).toBe(rank('etoile'));
    expect(rank('Abidjan')).toBeLessThan(rank('Étoile'));
    expect(rank('Étoile')).toBeLessThan(rank('Zinder'));
  });
});

describe('counts from the counters', () => {
  it('counts each table without its training records, exactly as a filter of the table would', async () => {
    const store = await mixedStore();
    const counts = await countModuleRecords(store, TABLES);
    for (const table of TABLES) {
      const records = await readTable(store, table);
      expect(counts[table], table).toBe(records.filter((record) => record.est_formation !== true).length);
    }
    expect(counts.dossiers_transit).toBe(5);
    expect(counts.caisse_transit).toBe(5);
  });

  const dropSideEntries = (tx: WriteTransaction, table: string) =>
    tx.objectStore(LIST_STORE).delete(tableRange(table));
  // Each damage is found by the check of one table, which rebuilds everything kept beside its records.
  const damages: [string, string, (tx: WriteTransaction) => Promise<unknown>][] = [
    [
      'records put without the store',
      'repertoire_transit',
      (tx) => tx.objectStore('repertoire_transit').put(storedRecord('raw')),
    ],
    [
      'lost counters and side entries',
      'dossiers_transit',
      async (tx) => {
        await tx.objectStore(COUNTER_STORE).delete('dossiers_transit');
        await dropSideEntries(tx, 'dossiers_transit');
      },
    ],
    [
      'damaged counters',
      'caisse_transit',
      (tx) => tx.objectStore(COUNTER_STORE).put({ table: 'caisse_transit', nombres: [[-1, 7], 'x'] }),
    ],
    [
      'counters too high',
      'factures_transit',
      (tx) =>
        tx.objectStore(COUNTER_STORE).put({
          table: 'factures_transit',
          nombres: [
            [99, 0],
            [0, 0],
          ],
        }),
    ],
    ['lost client balances', 'factures_transit', (tx) => tx.objectStore(BALANCE_STORE).clear()],
  ];

  it.each(damages)('repairs %s, rebuilding that table alone', async (_case, table, damage) => {
    const store = await mixedStore();
    await inTransaction(store, [table], damage);
    expect(await checkSideData(store, TABLES)).toEqual([table]);
    const counts = await countModuleRecords(store, TABLES);
    for (const name of TABLES) {
      const records = await readTable(store, name);
      expect(counts[name], name).toBe(records.filter((record) => record.est_formation !== true).length);
    }
    await expectExactSideData(store);
  });
});

describe('the check of a table against its counters', () => {
  // Keys at both ends of the slices the table is counted in, and beyond the last and before the first.
  const KEYS: IDBValidKey[] = [7, '0', '0f', '1', '19', '9z', 'A', 'a', 'ex-module4-1', 'f', 'ff', 'zz', '~'];
  const record = (id: IDBValidKey) => ({ ...storedRecord('x'), id }) as unknown as StoredRecord;
  const TABLE = 'repertoire_transit';

  async function storeWithEveryKey(): Promise<LocalStore> {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, TABLE, KEYS.map(record));
    return store;
  }

  it('counts every key once, whatever slice it falls in', async () => {
    const store = await storeWithEveryKey();
    expect(await checkSideData(store, TABLES)).toEqual([]);
    expect((await countModuleRecords(store, [TABLE]))[TABLE]).toBe(KEYS.length);
  });

  it.each([-1, '', '00', '1a', 'b7', 'fa', 'ÿ'])(
    'finds a record put past the store under the key %j',
    async (key) => {
      const store = await storeWithEveryKey();
      await store.db.put(TABLE, record(key));
      expect(await checkSideData(store, TABLES)).toEqual([TABLE]);
      expect((await countModuleRecords(store, [TABLE]))[TABLE]).toBe(KEYS.length + 1);
    },
  );
});

describe('upgrade of an older database', () => {
  // The side data's indexes as each older version laid them out.
  const OLD_INDEXES: Record<string, string[]> = {
    ordre_base: ['table', 'formation', 'modifie', 'id'],
    ordre_defaut: ['table', 'formation', 'tri', 'modifie', 'id'],
    comptage: ['table', 'formation', 'exemple'],
    alertes: ['table', 'formation', 'alerte'],
  };

  it.each([1, 2, 3, 4, 5, 6])(
    'from version %i builds the side data, counters, balances and grouped copy of the records already stored',
    async (version) => {
      globalThis.indexedDB = new IDBFactory();
      const old = await openDB(databaseName(), version, {
        upgrade(database) {
          for (const layout of storeLayouts()) {
            const objectStore = database.createObjectStore(layout.name, { keyPath: layout.keyPath });
            for (const field of layout.indexes) objectStore.createIndex(field, field);
          }
          if (version >= 2) {
            // Version 2 kept no warning keys.
            const side = database.createObjectStore(LIST_STORE, { keyPath: ['table', 'id'] });
            for (const [name, keyPath] of Object.entries(OLD_INDEXES)) {
              if ((version >= 3 || name !== 'alertes') && (version <= 4 || name !== 'comptage')) {
                side.createIndex(name, keyPath);
              }
            }
          }
          if (version >= 5) database.createObjectStore(COUNTER_STORE, { keyPath: 'table' });
          if (version >= 6) database.createObjectStore(BALANCE_STORE, { keyPath: 'nom' });
        },
      });
      const records: [string, StoredRecord][] = [
        [
          'dossiers_transit',
          storedRecord('d1', { date_arrivee: '01/02/2026', date_franchise: '03/02/2026' }),
        ],
        ['dossiers_transit', storedRecord('d2', { est_formation: true })],
        ['dossiers_transit', storedRecord('d3', { est_exemple: true })],
        ['caisse_transit', storedRecord('c1')],
        ['factures_transit', storedRecord('f1', { reste_a_payer: 500, nom_client: ' Zoé ' })],
        ['factures_transit', storedRecord('f2', { reste_a_payer: 0 })],
      ];
      for (const [table, record] of records) {
        await old.put(table, record);
        if (version >= 2) {
          // Version 3 kept the warning keys without the cards' fields, version 2 neither.
          const entry: { -readonly [K in keyof ListEntry]?: ListEntry[K] } = {
            ...listEntryOf(moduleOfTable(table), record),
          };
          if (version <= 3) delete entry.carte;
          if (version === 2) delete entry.alerte;
          await old.put(LIST_STORE, entry);
        }
      }
      if (version >= 5) {
        // Version 5 kept the counters: those of these records.
        await old.put(COUNTER_STORE, {
          table: 'dossiers_transit',
          nombres: [
            [1, 1],
            [1, 0],
          ],
        });
        await old.put(COUNTER_STORE, {
          table: 'caisse_transit',
          nombres: [
            [1, 0],
            [0, 0],
          ],
        });
        await old.put(COUNTER_STORE, {
          table: 'factures_transit',
          nombres: [
            [2, 0],
            [0, 0],
          ],
        });
      }
      await old.put('comptes', { id: 'u1', identifiant: 'awa', role: 'proprietaire', actif: 1 });
      old.close();

      const store = await openLocalStore({ clock: manualClock() });
      expect(store.db.version).toBe(7);
      await expectExactSideData(store);
      const tx = store.db.transaction(LIST_STORE, 'readonly');
      expect([...tx.store.indexNames].sort()).toEqual(['alertes', 'libres', 'ordre_base', 'ordre_defaut']);
      await tx.done;
      expect(await countModuleRecords(store, TABLES)).toMatchObject({
        dossiers_transit: 2,
        caisse_transit: 1,
      });
      expect(await readWarningRows(store, 'dossiers_transit', '2026-12-31')).toEqual([
        { id: 'd1', numero_dossier: '', importateur: '', date_franchise: '03/02/2026' },
      ]);
      expect(await readWarningRows(store, 'factures_transit')).toEqual([
        { id: 'f1', nom_client: 'Zoé', reste_a_payer: 500 },
      ]);
      expect(await store.db.get('comptes', 'u1')).toMatchObject({ identifiant: 'awa' });
    },
  );
});
