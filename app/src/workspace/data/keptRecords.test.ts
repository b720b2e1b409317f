// Records kept between two visits of a module against a whole reading of the table: after every kind
// of write, coming back gives the same list as reading everything again, without reading everything.

import { afterEach, describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import {
  clearSamples,
  deleteRecords,
  loadSamples,
  readTable,
  saveRecord,
  writeRecordsAsIs,
} from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { openFreshStore } from '../../store/testing';
import { forgetKeptRecords } from './keptRecords';
import { baseOrder, loadLocal } from './loading';

const module = findModule('module1');
const TABLE = module.table;

const stored = (id: string, modifie: string, values: Record<string, unknown> = {}): StoredRecord => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: modifie,
  modifie_le: modifie,
  est_formation: false,
  ...values,
});

async function storeWithFiles(): Promise<LocalStore> {
  const store = await openFreshStore();
  await writeRecordsAsIs(
    store,
    TABLE,
    Array.from({ length: 30 }, (_unused, index) =>
      stored(
        `d${String(index).padStart(2, '0')}`,
        `2026-11-${String(1 + (index % 7)).padStart(2, '0')}T08:00:00.000Z`,
        {
          date_arrivee: `${String(1 + (index % 5)).padStart(2, '0')}/12/2026`,
          est_formation: index % 6 === 0,
        },
      ),
    ),
  );
  return store;
}

/** Whole-table readings made by the store since the counter was installed. */
function countWholeReadings(): { readonly count: number; restore: () => void } {
  const original = IDBObjectStore.prototype.getAll;
  const counter = { count: 0, restore: () => (IDBObjectStore.prototype.getAll = original) };
  IDBObjectStore.prototype.getAll = function (this: IDBObjectStore, ...args: Parameters<typeof original>) {
    if (this.name === TABLE) counter.count += 1;
    return original.apply(this, args);
  };
  return counter;
}

const ids = (records: readonly StoredRecord[]) => records.map((record) => record.id);

afterEach(() => forgetKeptRecords());

type Write = [string, (store: LocalStore) => Promise<unknown>];

const writes: Write[] = [
  ['a new file', (s) => saveRecord(s, TABLE, { date_arrivee: '03/12/2026', importateur: 'Zoé' }, 'awa')],
  [
    'a file changed, moving to the top',
    (s) => saveRecord(s, TABLE, { id: 'd07', importateur: 'Étoile' }, 'awa'),
  ],
  ['files deleted', (s) => deleteRecords(s, TABLE, ['d01', 'd13', 'absent'], 'awa')],
  ['a training file saved', (s) => saveRecord(s, TABLE, { date_arrivee: '01/12/2026' }, 'awa', true)],
  [
    'a file moved to training mode by a bare write',
    (s) => writeRecordsAsIs(s, TABLE, [stored('d05', '2026-12-01T00:00:00.000Z', { est_formation: true })]),
  ],
  [
    'a file written with the instant of others, among equal instants',
    (s) => writeRecordsAsIs(s, TABLE, [stored('d00b', '2026-11-02T08:00:00.000Z')]),
  ],
  ['samples loaded', (s) => loadSamples(s, 'awa')],
  [
    'the table replaced',
    (s) => writeRecordsAsIs(s, TABLE, [stored('n1', '2026-12-02T00:00:00.000Z')], { replaceAll: true }),
  ],
];

describe('records kept between visits', () => {
  it.each(writes)('after %s, the list equals a whole reading', async (_write, write) => {
    const store = await storeWithFiles();
    for (const modeFormation of [false, true]) {
      await loadLocal(store, module, modeFormation);
      await write(store);
      const again = await loadLocal(store, module, modeFormation);
      forgetKeptRecords();
      const whole = await loadLocal(store, module, modeFormation);
      expect(ids(again.records)).toEqual(ids(whole.records));
      expect(ids(again.ordreDefaut!)).toEqual(ids(whole.ordreDefaut!));
      expect(again.records).toEqual(whole.records);
    }
  });

  it('reads only what changed when the same module comes back', async () => {
    const store = await storeWithFiles();
    await loadLocal(store, module, false);
    await saveRecord(store, TABLE, { id: 'd02', importateur: 'Étoile' }, 'awa');
    const readings = countWholeReadings();
    try {
      const again = await loadLocal(store, module, false);
      expect(readings.count).toBe(0);
      expect(again.records[0]).toMatchObject({ id: 'd02', importateur: 'Étoile' });
      await loadLocal(store, findModule('module3'), false);
      await loadLocal(store, module, false);
      expect(readings.count).toBeGreaterThan(0);
    } finally {
      readings.restore();
    }
  });

  it('reads the whole table again when a write behind the store changed how many records it holds', async () => {
    const store = await storeWithFiles();
    await loadLocal(store, module, false);
    await store.db.put(TABLE, stored('behind', '2026-12-03T00:00:00.000Z'));
    await clearSamples(store, 'awa');
    const again = await loadLocal(store, module, false);
    const table = await readTable(store, TABLE);
    expect(ids(again.records)).toEqual(
      ids(baseOrder(table.filter((record) => record.est_formation !== true))),
    );
    expect(ids(again.records)).toContain('behind');
  });
});
