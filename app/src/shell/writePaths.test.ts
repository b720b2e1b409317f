// Every way the application writes records, each followed by a check that the grouped copy the lists
// read holds exactly the tables' records, each in the group its side entry names.

import { afterEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../catalogue';
import {
  clearSamples,
  deleteRecords,
  loadSamples,
  readTable,
  restorePayload,
  writeRecordsAsIs,
} from '../store';
import type { LocalStore, StoredRecord } from '../store';
import { groupedCopy, listSideData, manualClock, openFreshStore, storedRecord } from '../store/testing';
import { exportPackage, importPackage, resolvePackageConflict } from '../sync/packageStore';
import { OwnerSharing } from '../team/owner/ownerSharing';
import { emptyPull, fakeHost } from '../team/owner/testing';
import { importCsvText } from '../workspace/csv/importCsv';
import { deleteLocal, localRecordWrite } from '../workspace/data/recordWrite';

const DOSSIERS = 'dossiers_transit';
const CAISSE = 'caisse_transit';

async function expectExactCopy(store: LocalStore): Promise<void> {
  const copy = await groupedCopy(store);
  expect(copy.actual).toEqual(copy.expected);
  const side = await listSideData(store);
  expect(side.actual).toEqual(side.expected);
}

const sharings: OwnerSharing[] = [];
afterEach(() => {
  for (const sharing of sharings.splice(0)) sharing.dispose();
  vi.restoreAllMocks();
});

async function packageText(records: StoredRecord[]): Promise<string> {
  const other = await openFreshStore({ clock: manualClock(Date.UTC(2026, 11, 1)) });
  await writeRecordsAsIs(other, DOSSIERS, records);
  await deleteRecords(other, DOSSIERS, ['d2'], 'ben');
  return (await exportPackage(other, 'appareil-test')).texte;
}

type WritePath = [string, (store: LocalStore) => Promise<unknown>];

const module1 = findModule('module1');

const writePaths: WritePath[] = [
  ['a form save', (s) => localRecordWrite(s, 'awa', false)(DOSSIERS, { numero_dossier: 'D-9' })],
  [
    'a form save of a kept record',
    (s) => localRecordWrite(s, 'awa', false)(DOSSIERS, { id: 'd1', statut: 'x' }, 1),
  ],
  ['a training save', (s) => localRecordWrite(s, 'awa', true)(DOSSIERS, { id: 'd1' })],
  ['a delete', (s) => deleteLocal(s, DOSSIERS, ['d3'], 'awa')],
  ['a bulk delete', (s) => deleteLocal(s, DOSSIERS, ['d1', 'd2', 'absent', 'ex-module1-1'], 'awa')],
  ['a sample load', (s) => loadSamples(s, 'awa')],
  ['a sample clear', (s) => clearSamples(s, 'awa')],
  [
    'a CSV import',
    (s) =>
      importCsvText({
        module: module1,
        text: 'numero_dossier;importateur\nD-100;Zoé\nD-101;Étoile\nD-102;',
        ecrire: localRecordWrite(s, 'awa', false),
        clock: { now: () => new Date(2026, 11, 14, 10, 0, 0, 0) },
      }),
  ],
  [
    'a restore',
    (s) =>
      restorePayload(
        s,
        { [DOSSIERS]: [{ ...sampleLike('b1'), est_formation: true }, sampleLike('b2')], [CAISSE]: [] },
        'awa',
      ),
  ],
  [
    'a package import and its conflict resolved',
    async (s) => {
      const text = await packageText([{ ...sampleLike('d1'), version_enregistrement: 7 }, sampleLike('p1')]);
      const result = await importPackage(s, text, 'awa');
      for (const conflit of result.conflits) await resolvePackageConflict(s, conflit, 'distant', 'awa');
    },
  ],
  [
    "the owner's cycle applying collaborators' changes",
    async (s) => {
      const host = fakeHost([
        emptyPull({
          mutations: [
            { op_uuid: 'op-c1', type: 'upsert', table: DOSSIERS, record: { id: 'c1' }, utilisateur: 'ben' },
            {
              op_uuid: 'op-d1',
              type: 'upsert',
              table: DOSSIERS,
              record: { id: 'd1', statut: 'y' },
              utilisateur: 'ben',
            },
            { op_uuid: 'op-x', type: 'delete', table: DOSSIERS, id: 'd2', utilisateur: 'ben' },
          ],
        }),
      ]);
      const sharing = new OwnerSharing({ store: s, host, hostPresent: () => true });
      sharings.push(sharing);
      await sharing.init();
      await sharing.cycle();
      expect(await readTable(s, DOSSIERS)).toContainEqual(expect.objectContaining({ id: 'c1' }));
    },
  ],
];

function sampleLike(id: string): StoredRecord {
  return storedRecord(id, { numero_dossier: id.toUpperCase() });
}

describe('the grouped copy through every write path of the application', () => {
  it.each(writePaths)('holds exactly the records after %s', async (_path, write) => {
    const store = await openFreshStore();
    await loadSamples(store, 'awa');
    await writeRecordsAsIs(store, DOSSIERS, [
      sampleLike('d1'),
      sampleLike('d2'),
      { ...sampleLike('d3'), est_formation: true },
    ]);
    await expectExactCopy(store);
    await write(store);
    await expectExactCopy(store);
  });
});
