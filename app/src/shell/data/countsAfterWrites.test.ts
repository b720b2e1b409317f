// The counts every screen shows (dashboard, list head) and the dashboard's warnings against the records
// themselves, after each way the application writes module tables, one after the other on one store.

import { afterEach, describe, expect, it } from 'vitest';
import { catalogue, findModule } from '../../catalogue';
import {
  applyTombstones,
  clearSamples,
  deleteRecords,
  loadSamples,
  readListHead,
  readTable,
  restorePayload,
  saveRecord,
} from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { balanceData, counterData, openFreshStore, storedRecord } from '../../store/testing';
import { importPackage, resolvePackageConflict } from '../../sync/packageStore';
import { OwnerSharing } from '../../team/owner/ownerSharing';
import { emptyPull, fakeHost } from '../../team/owner/testing';
import { importCsvText } from '../../workspace/csv';
import { localRecordWrite } from '../../workspace/data/recordWrite';
import { dashboardFiguresOf, readDashboardFigures, readModuleCounts } from './moduleCounts';

const sharings: OwnerSharing[] = [];
afterEach(() => {
  for (const sharing of sharings.splice(0)) sharing.dispose();
});

async function ownerCycle(store: LocalStore, mutations: Record<string, unknown>[]): Promise<void> {
  const sharing = new OwnerSharing({
    store,
    host: fakeHost([emptyPull({ mutations })]),
    hostPresent: () => true,
  });
  sharings.push(sharing);
  await sharing.init();
  await sharing.cycle();
}

const dossiers = findModule('module1');
const TODAY = '14/12/2026';

async function expectCountsOfTheRecords(store: LocalStore, after: string): Promise<void> {
  const counters = await counterData(store);
  expect(counters.actual, after).toEqual(counters.expected);
  const balances = await balanceData(store);
  expect(balances.actual, after).toEqual(balances.expected);
  const tables: Record<string, StoredRecord[]> = {};
  for (const module of catalogue) tables[module.table] = await readTable(store, module.table);
  expect(await readDashboardFigures(store, catalogue, TODAY), after).toEqual(
    dashboardFiguresOf(catalogue, tables, TODAY),
  );
  const counts = await readModuleCounts(store, catalogue);
  for (const module of catalogue) {
    const records = tables[module.table] ?? [];
    expect(counts[module.id], `${after}: ${module.id}`).toBe(
      records.filter((record) => record.est_formation !== true).length,
    );
    for (const training of [false, true]) {
      const head = await readListHead(store, module, training, 20);
      const mode = records.filter((record) => (record.est_formation === true) === training);
      expect(head && { total: head.total, exemples: head.exemples }, `${after}: ${module.id}`).toEqual({
        total: mode.length,
        exemples: mode.filter((record) => record.est_exemple === true).length,
      });
    }
  }
}

// Each write as the screen or exchange that makes it calls it.
const steps: [string, (store: LocalStore) => Promise<unknown>][] = [
  ['loading the samples', (s) => loadSamples(s, 'awa')],
  [
    'a form save',
    (s) => localRecordWrite(s, 'awa', false)('dossiers_transit', { numero_dossier: 'KTX-1', id: 'd1' }),
  ],
  [
    'a sample saved from the form',
    (s) => localRecordWrite(s, 'awa', false)('dossiers_transit', { id: 'ex-module1-1', est_exemple: false }),
  ],
  [
    'a training save of a new and of a real record',
    async (s) => {
      await localRecordWrite(s, 'awa', true)('dossiers_transit', { id: 't1' });
      await saveRecord(s, 'caisse_transit', { id: 'ex-module5-2' }, 'awa', true);
    },
  ],
  [
    'a CSV import',
    (s) =>
      importCsvText({
        module: dossiers,
        text: 'numero_dossier;date_arrivee\nKTX-10;01/12/2026\nKTX-11;02/12/2026\nKTX-12;\n',
        ecrire: localRecordWrite(s, 'awa', false),
        clock: s.clock,
      }),
  ],
  ['a delete', (s) => deleteRecords(s, 'dossiers_transit', ['d1'], 'awa')],
  [
    'a bulk delete of real, sample, training and absent records',
    (s) => deleteRecords(s, 'dossiers_transit', ['ex-module1-2', 't1', 'absent', 'ex-module1-1'], 'awa'),
  ],
  [
    'a package import',
    (s) =>
      importPackage(
        s,
        JSON.stringify({
          tables: {
            repertoire_transit: [
              storedRecord('r1'),
              storedRecord('ex-module4-1', { version_enregistrement: 5 }),
            ],
            caisse_transit: [storedRecord('ex-module5-1', { libelle_operation: 'autre' })],
            factures_transit: [storedRecord('f9', { nom_client: 'Bako', reste_a_payer: 1200 })],
          },
          tombstones: [{ table: 'factures_transit', id: 'ex-module3-1', deleted_at: 'x', deleted_by: 'ben' }],
        }),
        'awa',
      ),
  ],
  [
    'a package conflict settled',
    async (s) => {
      const local = (await readTable(s, 'caisse_transit')).find((record) => record.id === 'ex-module5-1')!;
      await resolvePackageConflict(
        s,
        {
          id: local.id,
          table: 'caisse_transit',
          local,
          distant: { ...local, est_exemple: false },
          source: 'paquet',
        },
        'distant',
        'awa',
      );
    },
  ],
  [
    'tombstones applied',
    (s) =>
      applyTombstones(
        s,
        [
          { table: 'repertoire_transit', id: 'r1', deleted_at: 'x', deleted_by: 'ben' },
          { table: 'repertoire_transit', id: 'r1', deleted_at: 'y', deleted_by: 'ben' },
          { table: 'baremes_transit', id: 'ex-module2-1', deleted_at: 'x', deleted_by: 'ben' },
        ],
        'ben',
      ),
  ],
  [
    "collaborators' changes applied by the owner's cycle",
    (s) =>
      ownerCycle(s, [
        {
          op_uuid: 'op-w1',
          type: 'upsert',
          table: 'caisse_transit',
          record: { id: 'w1', libelle_operation: 'Quittance', version_enregistrement: 1 },
          utilisateur: 'ben',
        },
        { op_uuid: 'op-w2', type: 'delete', table: 'caisse_transit', id: 'ex-module5-3', utilisateur: 'ben' },
        {
          op_uuid: 'op-w3',
          type: 'upsert',
          table: 'factures_transit',
          record: { id: 'f9', nom_client: 'Bako', reste_a_payer: 200.5, version_enregistrement: 2 },
          utilisateur: 'ben',
        },
      ]),
  ],
  ['clearing the samples', (s) => clearSamples(s, 'awa')],
  [
    'a restore',
    (s) =>
      restorePayload(
        s,
        {
          dossiers_transit: [
            storedRecord('b1'),
            storedRecord('b2', { est_exemple: true }),
            storedRecord('b3', { est_formation: true }),
          ],
          caisse_transit: [],
        },
        'awa',
      ),
  ],
];

describe('counts after every way of writing records', () => {
  it('match a plain count of the records after each write', async () => {
    const store = await openFreshStore();
    await expectCountsOfTheRecords(store, 'an empty store');
    for (const [name, write] of steps) {
      await write(store);
      await expectCountsOfTheRecords(store, name);
    }
    // The writes above did change what is counted.
    expect((await readModuleCounts(store, catalogue)).module1).toBe(2);
  });
});
