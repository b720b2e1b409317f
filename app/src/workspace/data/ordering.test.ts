// The list read through the store's side data against the plain rule-by-rule computation: the whole
// table read, filtered by mode, ordered by modification, sorted, counted and summed in memory.

import type { IDBPDatabase } from 'idb';
import { describe, expect, it } from 'vitest';
import { catalogue } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';
import { readTable, saveRecord, writeRecordsAsIs } from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { COUNTER_STORE } from '../../store/lists/counters';
import { openFreshStore } from '../../store/testing';
import { countLine, countLineOf } from '../rules/countLine';
import { kpiCards } from '../rules/kpis';
import { sortRecords } from '../rules/sort';
import { forgetKeptRecords } from './keptRecords';
import { HEAD_ROWS, baseOrder, loadLocal } from './loading';
import type { ListHead } from './loading';

const RECORDS = 5_000;

/** A small deterministic generator, so that a failure can be replayed. */
function randomFrom(seed: number) {
  let state = seed;
  return (count: number) => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    // The high bits: the low bits of this generator repeat with a short period.
    return Math.floor((state / 2_147_483_648) * count);
  };
}

const NAMES = [
  'Étoile',
  'etoile',
  'ÉTOILE',
  'Zoé',
  'zoe',
  'Ngoma & Fils',
  'Œuvre',
  'oeuvre',
  '',
  ' espace',
  '10',
  '9',
];
const DATES = ['05/12/2026', '27/11/2026', '05/12/2025', '2026-12-05', 'inconnue', ''];
const INSTANTS = ['2026-12-01T10:00:00.000Z', '2026-12-01T10:00:00.001Z', '2026-11-30T23:59:59.999Z'];

/** Values for every field of the module, drawn so that sort keys, dates and instants often tie. */
function generated(module: ModuleDefinition, count: number, seed: number): StoredRecord[] {
  const pick = randomFrom(seed);
  return Array.from({ length: count }, (_unused, index) => {
    const values: Record<string, unknown> = {};
    for (const field of module.champs) {
      const roll = pick(10);
      if (roll === 0) continue;
      if (field.type === 'date') values[field.cle] = DATES[pick(DATES.length)];
      else if (field.options && field.options.length > 0)
        values[field.cle] = field.options[pick(field.options.length)];
      else if (['montant', 'entier', 'decimal', 'calcule'].includes(field.type))
        values[field.cle] = roll === 1 ? '' : pick(5) * 1_000;
      else values[field.cle] = NAMES[pick(NAMES.length)];
    }
    const instant = INSTANTS[pick(INSTANTS.length)]!;
    const flags = [true, false, undefined, 'true'] as const;
    return {
      ...values,
      // Identifiers out of insertion order, so that identifier order is not creation order.
      id: `r-${(index * 7_919) % 100_003}`,
      op_uuid: `op-${index}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: pick(40) === 0 ? (undefined as unknown as string) : instant,
      est_exemple: flags[pick(4)] as boolean,
      est_formation: flags[pick(4)] as boolean,
    };
  });
}

function plainList(module: ModuleDefinition, table: readonly StoredRecord[], modeFormation: boolean) {
  const records = baseOrder(table.filter((record) => (record.est_formation === true) === modeFormation));
  const tri = module.triDefaut!;
  return { records, visibles: sortRecords(module, records, tri.colonne, tri.sens) };
}

const ids = (records: readonly StoredRecord[]) => records.map((record) => record.id);

describe('the list read from the side data equals the rule-by-rule computation', () => {
  // No module sorts dates oldest first, yet the side data is read forwards then.
  const ascending: ModuleDefinition = {
    ...catalogue[0]!,
    triDefaut: { ...catalogue[0]!.triDefaut!, sens: 'asc' },
  };
  it.each([
    ...catalogue.map((module, index) => [module.id, module, index] as const),
    [`${ascending.id} oldest first`, ascending, catalogue.length] as const,
  ])(
    '%s: rows, order, first rows, count line and KPI values',
    async (_id, module, index) => {
      const store = await openFreshStore();
      await writeRecordsAsIs(store, module.table, generated(module, RECORDS, index + 1));
      // A save through the store among them, so both kinds of write are covered.
      await saveRecord(store, module.table, { id: 'r-1', [module.colonnes[0]!]: 'Élan' }, 'awa');
      const table = await readTable(store, module.table);

      // Read and sorted in one task, and in many: merging the pieces must not change a thing.
      for (const [modeFormation, perTask] of [
        [false, undefined],
        [true, undefined],
        [false, 700],
        [true, 700],
      ] as const) {
        forgetKeptRecords();
        const plain = plainList(module, table, modeFormation);
        const heads: ListHead[] = [];
        const data = await loadLocal(store, module, modeFormation, (head) => heads.push(head), perTask);

        expect(ids(data.records)).toEqual(ids(plain.records));
        expect(ids(data.ordreDefaut!)).toEqual(ids(plain.visibles));
        expect(kpiCards(module, data.ordreDefaut!, 'FCFA')).toEqual(kpiCards(module, plain.visibles, 'FCFA'));
        expect(countLine(data.ordreDefaut!, true)).toBe(countLine(plain.visibles, true));

        expect(heads).toHaveLength(1);
        const [head] = heads;
        expect(head!.lignes.length).toBeGreaterThanOrEqual(Math.min(HEAD_ROWS, plain.visibles.length));
        expect(ids(head!.lignes)).toEqual(ids(plain.visibles.slice(0, head!.lignes.length)));
        expect(countLineOf(head!.total, head!.exemples === head!.total, false)).toBe(
          countLine(plain.visibles, false),
        );
      }
    },
    120_000,
  );

  it('an all-samples list and an empty one give the same count lines from the first rows', async () => {
    const module = catalogue[0]!;
    const store = await openFreshStore();
    const samples = generated(module, 5, 9).map((record) => ({
      ...record,
      est_exemple: true,
      est_formation: false,
    }));
    await writeRecordsAsIs(store, module.table, samples);
    const heads: ListHead[] = [];
    await loadLocal(store, module, false, (head) => heads.push(head));
    await loadLocal(store, module, true, (head) => heads.push(head));
    expect(heads.map((head) => countLineOf(head.total, head.exemples === head.total, true))).toEqual([
      '5 éléments (exemples)',
      '0 élément',
    ]);
  });
});

describe('first rows read from side data that a write behind the store left wrong', () => {
  const module = catalogue[0]!;
  const tri = module.triDefaut!;

  async function storeWithList() {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, module.table, generated(module, 300, 7));
    forgetKeptRecords();
    const { ordreDefaut } = await loadLocal(store, module, false);
    return { store, first: ordreDefaut![0]! };
  }

  /** A record that heads the list: the first one's sort key, modified after every other. */
  const aheadOf = (first: StoredRecord): StoredRecord => ({
    ...first,
    id: 'behind',
    modifie_le: '2099-12-31T00:00:00.000Z',
  });

  async function openWithHead(store: LocalStore) {
    forgetKeptRecords();
    const heads: ListHead[] = [];
    const data = await loadLocal(store, module, false, (head) => heads.push(head));
    return { heads, data };
  }

  it.each([
    [
      'a record added that heads the list',
      (db: IDBPDatabase<unknown>, first: StoredRecord) => db.put(module.table, aheadOf(first)),
    ],
    [
      'the first record removed',
      (db: IDBPDatabase<unknown>, first: StoredRecord) => db.delete(module.table, first.id),
    ],
    ['the counters lost', (db: IDBPDatabase<unknown>) => db.delete(COUNTER_STORE, module.table)],
  ] as const)('%s: the whole list replaces them', async (_case, writeBehind) => {
    const { store, first } = await storeWithList();
    await writeBehind(store.db, first);
    const plain = plainList(module, await readTable(store, module.table), false);

    const { heads, data } = await openWithHead(store);
    expect(ids(data.records)).toEqual(ids(plain.records));
    expect(ids(data.ordreDefaut!)).toEqual(ids(plain.visibles));
    // Rows handed early never claim more records than their own counts.
    for (const head of heads) expect(head.lignes.length).toBeLessThanOrEqual(head.total);

    // Once repaired, the side data gives the true first rows.
    const again = await openWithHead(store);
    expect(ids(again.heads[0]!.lignes)).toEqual(ids(plain.visibles.slice(0, again.heads[0]!.lignes.length)));
    expect(again.heads[0]!.total).toBe(plain.visibles.length);
  });

  it('the stale rows are handed first, then the list that heads with the added record', async () => {
    const { store, first } = await storeWithList();
    await store.db.put(module.table, aheadOf(first));
    const { heads, data } = await openWithHead(store);
    expect(heads).toHaveLength(1);
    expect(heads[0]!.lignes[0]!.id).toBe(first.id);
    expect(data.ordreDefaut![0]!.id).toBe('behind');
    expect(data.ordreDefaut![0]![tri.colonne]).toEqual(first[tri.colonne]);
  });
});
