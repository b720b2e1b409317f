import { IDBFactory } from 'fake-indexeddb';
import { openDB } from 'idb';
import { describe, expect, it } from 'vitest';
import { catalogue, findModule } from '../../catalogue';
import { writeRecordsAsIs, readTable } from '../access';
import { restorePayload } from '../backup/restore';
import { inTransaction, openLocalStore } from '../database';
import type { LocalStore } from '../database';
import { deleteRecords, saveRecord } from '../records/recordWrites';
import { clearSamples, loadSamples } from '../records/samples';
import { applyTombstones } from '../records/tombstones';
import { databaseName, storeLayouts } from '../schema';
import { listSideData, manualClock, openFreshStore } from '../testing';
import type { StoredRecord } from '../types';
import {
  LIST_STORE,
  LIST_STORE_LAYOUT,
  WARNING_INDEX,
  listEntryOf,
  moduleOfTable,
  tableRange,
} from './listEntries';
import type { ListEntry } from './listEntries';
import { countModuleRecords, readWarningRows } from './listReads';

const TABLES = catalogue.map((module) => module.table);

const stored = (id: string, values: Record<string, unknown> = {}): StoredRecord => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: '2026-01-01T00:00:00.000Z',
  modifie_le: '2026-01-02T00:00:00.000Z',
  est_formation: false,
  ...values,
});

async function expectExactSideData(store: LocalStore): Promise<void> {
  const { expected, actual } = await listSideData(store);
  expect(actual).toEqual(expected);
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
  ['delete records', (s) => deleteRecords(s, 'dossiers_transit', ['d1', 'absent'], 'awa')],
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
  ['write records as they are', (s) => writeRecordsAsIs(s, 'repertoire_transit', [stored('r9')])],
  [
    'write records as they are, replacing the table',
    (s) =>
      writeRecordsAsIs(s, 'dossiers_transit', [stored('n1', { est_formation: true })], { replaceAll: true }),
  ],
  [
    'restore a backup',
    (s) =>
      restorePayload(
        s,
        {
          dossiers_transit: [
            stored('b1', { date_arrivee: '02/02/2022' }),
            stored('b2', { est_exemple: true }),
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
    stored('d1', { date_arrivee: '27/11/2026', est_exemple: true }),
    stored('d2', { date_arrivee: '2026-11-27', modifie_le: 42 }),
    stored('d3', { est_formation: true }),
  ]);
  await writeRecordsAsIs(store, 'caisse_transit', [stored('c1'), stored('c2', { est_formation: 'true' })]);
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
      writeRecordsAsIs(store, 'dossiers_transit', [stored('ok'), { numero: 1 } as unknown as StoredRecord], {
        replaceAll: true,
      }),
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
        stored('a', { date_arrivee: '05/12/2026', est_exemple: true, est_formation: true }),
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
      listEntryOf(module1, stored('b', { date_arrivee: 'bientôt', modifie_le: undefined })),
    ).toMatchObject({
      formation: 0,
      exemple: 0,
      modifie: '',
      tri: 'bientôt',
    });
    const rank = (nom: string) =>
      listEntryOf(module4, stored('c', { nom_raison_sociale: nom })).tri as number;
    expect(rank('Étoile')).toBe(rank('etoile'));
    expect(rank('Abidjan')).toBeLessThan(rank('Étoile'));
    expect(rank('Étoile')).toBeLessThan(rank('Zinder'));
  });
});

describe('counts from the side data', () => {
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

  it('repairs a table whose records were written without the store', async () => {
    const store = await mixedStore();
    await inTransaction(store, ['repertoire_transit'], async (tx) => {
      await tx.objectStore('repertoire_transit').put(stored('raw'));
      await tx.objectStore(LIST_STORE).delete(tableRange('dossiers_transit'));
    });
    expect(await countModuleRecords(store, TABLES)).toMatchObject({
      repertoire_transit: 4,
      dossiers_transit: 5,
    });
    await expectExactSideData(store);
  });
});

describe('upgrade of an older database', () => {
  it.each([1, 2, 3])(
    'from version %i builds the side data of the records already stored',
    async (version) => {
      globalThis.indexedDB = new IDBFactory();
      const old = await openDB(databaseName(), version, {
        upgrade(database) {
          for (const layout of storeLayouts()) {
            const objectStore = database.createObjectStore(layout.name, { keyPath: layout.keyPath });
            for (const field of layout.indexes) objectStore.createIndex(field, field);
          }
          if (version >= 2) {
            // The side data as version 2 kept it had no warning keys.
            const side = database.createObjectStore(LIST_STORE, { keyPath: ['table', 'id'] });
            for (const index of LIST_STORE_LAYOUT.indexes) {
              if (version === 3 || index.name !== WARNING_INDEX)
                side.createIndex(index.name, [...index.keyPath]);
            }
          }
        },
      });
      const records: [string, StoredRecord][] = [
        ['dossiers_transit', stored('d1', { date_arrivee: '01/02/2026', date_franchise: '03/02/2026' })],
        ['dossiers_transit', stored('d2', { est_formation: true })],
        ['caisse_transit', stored('c1')],
        ['factures_transit', stored('f1', { reste_a_payer: 500, nom_client: ' Zoé ' })],
        ['factures_transit', stored('f2', { reste_a_payer: 0 })],
      ];
      for (const [table, record] of records) {
        await old.put(table, record);
        if (version >= 2) {
          // Version 3 kept the warning keys without the cards' fields, version 2 neither.
          const entry: { -readonly [K in keyof ListEntry]?: ListEntry[K] } = {
            ...listEntryOf(moduleOfTable(table), record),
          };
          delete entry.carte;
          if (version === 2) delete entry.alerte;
          await old.put(LIST_STORE, entry);
        }
      }
      await old.put('comptes', { id: 'u1', identifiant: 'awa', role: 'proprietaire', actif: 1 });
      old.close();

      const store = await openLocalStore({ clock: manualClock() });
      expect(store.db.version).toBe(4);
      await expectExactSideData(store);
      expect(await countModuleRecords(store, TABLES)).toMatchObject({
        dossiers_transit: 1,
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
