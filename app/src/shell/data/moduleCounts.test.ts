import { describe, expect, it } from 'vitest';
import { catalogue } from '../../catalogue';
import {
  checkSideData,
  deleteRecords,
  onOutsideWrites,
  readTable,
  saveRecord,
  writeRecordsAsIs,
} from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { balanceData, holdTable, openFreshStore } from '../../store/testing';
import { dashboardFiguresOf, moduleCountsOf, readDashboardFigures } from './moduleCounts';
import type { DashboardAlerts, DashboardFigures } from './moduleCounts';
import { isCounted } from './counted';

const row = (id: string, values: Record<string, unknown>, est_formation?: boolean): StoredRecord =>
  ({ id, ...values, ...(est_formation === undefined ? {} : { est_formation }) }) as StoredRecord;

const tables = {
  dossiers_transit: [
    row('reel', { numero_dossier: 'DOS-1', date_franchise: '14/12/2026', statut: 'Dossier ouvert' }),
    row('ancien', { numero_dossier: 'DOS-2', date_franchise: '13/12/2026' }, false),
    row('formation', { numero_dossier: 'DOS-3', date_franchise: '14/12/2026' }, true),
  ],
  factures_transit: [
    row('f1', { nom_client: 'Étoile', reste_a_payer: 950000 }),
    row('f2', { nom_client: 'Stagiaire SARL', reste_a_payer: 5000000 }, true),
  ],
};

async function storedFigures() {
  const store = await openFreshStore();
  for (const [table, records] of Object.entries(tables)) await writeRecordsAsIs(store, table, records);
  return readDashboardFigures(store, catalogue, '14/12/2026');
}

describe('dashboard figures', () => {
  it.each([
    ['from the local store (counts from its side data)', storedFigures],
    ['from tables in memory', async () => dashboardFiguresOf(catalogue, tables, '14/12/2026')],
  ])('counts and warns over the same records, %s: training records stay out of both', async (_case, read) => {
    const figures = await read();
    expect(figures.comptages).toEqual({ module1: 2, module2: 0, module3: 1, module4: 0, module5: 0 });
    expect(figures.alertes.franchises.map((alerte) => alerte.id)).toEqual(['ancien', 'reel']);
    expect(figures.alertes.clients).toEqual([{ nomClient: 'Étoile', resteAPayer: 950000 }]);
  });
});

describe('warnings read from the side data', () => {
  const STATUTS = [
    'Dossier ouvert',
    'BAE obtenu & Enlevé',
    ' BAE obtenu & Enlevé ',
    'Visite douane / Liquide',
    undefined,
  ];
  const FRANCHISES = [
    '31/12/2026',
    '01/01/2027',
    '03/01/2027',
    '04/01/2027',
    '28/02/2028',
    '29/02/2028',
    '02/03/2028',
    '30/02/2027',
    ' 02/01/2027 ',
    '2027-01-01',
    '',
    undefined,
    20270101,
  ];
  const RESTES = [0, 1500, '2500.5', -10, ' 700 ', 'beaucoup', undefined, 0.5];
  // Whole balances only: the clients' balances are then read as sums kept per client.
  const WHOLE_RESTES = [0, 1500, '2500', -10, ' 700 ', 'beaucoup', undefined, 9_007_199_254_740];
  const FORMATION = [undefined, false, true, 'true'];
  const dossiers = Array.from({ length: 400 }, (_unused, index) =>
    row(`d${index}`, {
      numero_dossier: `DOS-${index % 37}`,
      statut: STATUTS[index % STATUTS.length],
      date_franchise: FRANCHISES[index % FRANCHISES.length],
      est_formation: FORMATION[Math.floor(index / 13) % FORMATION.length],
    }),
  );
  const invoices = (restes: readonly unknown[]) =>
    Array.from({ length: 400 }, (_unused, index) =>
      row(`f${index}`, {
        nom_client: ['Étoile', 'etoile', ' Zoé ', '', undefined][index % 5],
        reste_a_payer: restes[index % restes.length],
        est_formation: FORMATION[Math.floor(index / 7) % FORMATION.length],
      }),
    );

  it.each([
    ['31/12/2026', 'some', RESTES],
    ['01/01/2027', 'some', RESTES],
    ['26/02/2028', 'some', RESTES],
    ['29/02/2028', 'some', RESTES],
    ['31/02/2028', 'some', RESTES],
    ['01/01/2027', 'no', WHOLE_RESTES],
  ])(
    'are those of the whole tables on %s, with %s balances that are not whole numbers',
    async (aujourdhui, _label, restes) => {
      const factures = invoices(restes);
      const store = await openFreshStore();
      await writeRecordsAsIs(store, 'dossiers_transit', dossiers);
      await writeRecordsAsIs(store, 'factures_transit', factures);
      const whole = dashboardFiguresOf(
        catalogue,
        { dossiers_transit: dossiers, factures_transit: factures },
        aujourdhui,
      );
      const read = await readDashboardFigures(store, catalogue, aujourdhui);
      expect(read).toEqual(whole);
      const balances = await balanceData(store);
      expect(balances.actual).toEqual(balances.expected);
      if (aujourdhui !== '31/02/2028') expect(read.alertes.franchises.length).toBeGreaterThan(0);
      expect(read.alertes.clients.length).toBeGreaterThan(0);
    },
  );
});

describe('records written past the store', () => {
  const TABLES = catalogue.map((module) => module.table);
  const TODAY = '14/12/2026';

  /** Import files kept by the store, then a file and an invoice put without their side data. */
  async function storeWrittenPast(): Promise<LocalStore> {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'dossiers_transit', tables.dossiers_transit);
    await store.db.put(
      'dossiers_transit',
      row('brut', { numero_dossier: 'DOS-B', date_franchise: '12/12/2026' }),
    );
    await store.db.put('factures_transit', row('f-brut', { nom_client: 'Zoé', reste_a_payer: 2000000 }));
    return store;
  }

  const firstFigures = (figures: DashboardFigures) => {
    expect(figures.comptages).toMatchObject({ module1: 2, module3: 0 });
    expect(figures.alertes.franchises.map((alerte) => alerte.id)).toEqual(['ancien', 'reel']);
    expect(figures.alertes.clients).toEqual([]);
  };
  const trueFigures = (figures: DashboardFigures) => {
    expect(figures.comptages).toMatchObject({ module1: 3, module3: 1 });
    expect(figures.alertes.franchises.map((alerte) => alerte.id)).toEqual(['brut', 'ancien', 'reel']);
    expect(figures.alertes.clients).toEqual([{ nomClient: 'Zoé', resteAPayer: 2000000 }]);
  };

  it('show their true counts and warnings once the check behind the first figures has rebuilt their tables, announced as written from outside', async () => {
    const store = await storeWrittenPast();
    const announced: string[] = [];
    onOutsideWrites(store, (written) => announced.push(...written));

    firstFigures(await readDashboardFigures(store, catalogue, TODAY));
    expect(await checkSideData(store, TABLES)).toEqual(['dossiers_transit', 'factures_transit']);
    expect(announced.sort()).toEqual(['dossiers_transit', 'factures_transit']);
    trueFigures(await readDashboardFigures(store, catalogue, TODAY));

    // Once per table and window: the tables checked are neither rebuilt nor announced again.
    await store.db.put('dossiers_transit', row('brut-2', { numero_dossier: 'DOS-C' }));
    await readDashboardFigures(store, catalogue, TODAY);
    await checkSideData(store, TABLES);
    expect(announced).toHaveLength(2);
    expect((await readDashboardFigures(store, catalogue, TODAY)).comptages.module1).toBe(3);
  });

  it('come first: a check held open does not hold the first figures', async () => {
    const store = await storeWrittenPast();
    const announced: string[] = [];
    onOutsideWrites(store, (written) => announced.push(...written));
    const release = holdTable(store, 'dossiers_transit');
    firstFigures(await readDashboardFigures(store, catalogue, TODAY));
    expect(announced).not.toContain('dossiers_transit');
    await release();
    expect(await checkSideData(store, TABLES)).toEqual(['dossiers_transit', 'factures_transit']);
    expect(announced.sort()).toEqual(['dossiers_transit', 'factures_transit']);
    trueFigures(await readDashboardFigures(store, catalogue, TODAY));
  });

  it('leave the figures standing when the check fails, and the next reading checks again', async () => {
    const stored = await storeWrittenPast();
    let failing = true;
    // The check alone reads a module table with the balances in a read-only transaction.
    const db = new Proxy(stored.db, {
      get(target, property) {
        if (property !== 'transaction') return Reflect.get(target, property) as unknown;
        return (names: string | string[], mode?: IDBTransactionMode) => {
          const checking =
            mode === 'readonly' &&
            Array.isArray(names) &&
            names.includes('soldes_clients') &&
            names.length > 1;
          if (failing && checking) throw new Error('panne du disque');
          return target.transaction(names, mode);
        };
      },
    });
    const store: LocalStore = { ...stored, db };

    firstFigures(await readDashboardFigures(store, catalogue, TODAY));
    await expect(checkSideData(store, ['dossiers_transit'])).rejects.toThrow('panne du disque');

    failing = false;
    firstFigures(await readDashboardFigures(store, catalogue, TODAY));
    expect(await checkSideData(store, TABLES)).toEqual(['dossiers_transit', 'factures_transit']);
    trueFigures(await readDashboardFigures(store, catalogue, TODAY));
  });
});

describe('warnings after a write', () => {
  const AUJOURDHUI = '14/12/2026';
  const dossiers = [
    row('d-hier', { numero_dossier: 'DOS-1', importateur: 'Ader', date_franchise: '13/12/2026' }, false),
    row('d-dans-2', { numero_dossier: 'DOS-2', importateur: 'Bako', date_franchise: '16/12/2026' }, false),
    row('d-loin', { numero_dossier: 'DOS-3', importateur: 'Cissé', date_franchise: '30/12/2026' }, false),
  ];
  const factures = [
    row('f1', { nom_client: 'Étoile', reste_a_payer: 950000 }, false),
    row('f2', { nom_client: 'Kanté', reste_a_payer: 0 }, false),
    row('f3', { nom_client: 'Étoile', reste_a_payer: 50000 }, false),
  ];
  const franchiseIds = (alertes: DashboardAlerts) => alertes.franchises.map((alerte) => alerte.id);

  // Each write, then what the warnings must show after it.
  const writes: [string, (store: LocalStore) => Promise<unknown>, (alertes: DashboardAlerts) => void][] = [
    [
      'an import file cleared leaves the free-time card',
      (s) => saveRecord(s, 'dossiers_transit', { id: 'd-dans-2', statut: 'BAE obtenu & Enlevé' }, 'awa'),
      (a) => expect(franchiseIds(a)).toEqual(['d-hier']),
    ],
    [
      'an import file whose free time now ends tomorrow enters it',
      (s) => saveRecord(s, 'dossiers_transit', { id: 'd-loin', date_franchise: '15/12/2026' }, 'awa'),
      (a) => expect(franchiseIds(a)).toEqual(['d-hier', 'd-loin', 'd-dans-2']),
    ],
    [
      'an import file renamed shows its new number and importer',
      (s) =>
        saveRecord(
          s,
          'dossiers_transit',
          { id: 'd-hier', numero_dossier: ' DOS-9 ', importateur: 'Diallo' },
          'awa',
        ),
      (a) =>
        expect(a.franchises[0]).toMatchObject({
          id: 'd-hier',
          numeroDossier: 'DOS-9',
          importateur: 'Diallo',
        }),
    ],
    [
      'a file written in training mode stays out',
      (s) =>
        saveRecord(
          s,
          'dossiers_transit',
          { numero_dossier: 'DOS-F', date_franchise: '14/12/2026' },
          'awa',
          true,
        ),
      (a) => expect(franchiseIds(a)).toEqual(['d-hier', 'd-dans-2']),
    ],
    [
      'a listed file saved again in training mode leaves',
      (s) => saveRecord(s, 'dossiers_transit', { id: 'd-hier' }, 'awa', true),
      (a) => expect(franchiseIds(a)).toEqual(['d-dans-2']),
    ],
    [
      'a deleted file leaves',
      (s) => deleteRecords(s, 'dossiers_transit', ['d-hier'], 'awa'),
      (a) => expect(franchiseIds(a)).toEqual(['d-dans-2']),
    ],
    [
      'a paid invoice leaves the clients card',
      (s) => saveRecord(s, 'factures_transit', { id: 'f1', reste_a_payer: 0 }, 'awa'),
      (a) => expect(a.clients).toEqual([{ nomClient: 'Étoile', resteAPayer: 50000 }]),
    ],
    [
      'an invoice now unpaid, with a half, joins its client',
      (s) =>
        saveRecord(s, 'factures_transit', { id: 'f2', nom_client: ' Étoile ', reste_a_payer: '0.5' }, 'awa'),
      (a) => expect(a.clients).toEqual([{ nomClient: 'Étoile', resteAPayer: 1000000.5 }]),
    ],
    [
      'a deleted invoice leaves its client',
      (s) => deleteRecords(s, 'factures_transit', ['f1', 'f3'], 'awa'),
      (a) => expect(a.clients).toEqual([]),
    ],
  ];

  it.each(writes)('%s, as the whole tables say', async (_case, write, expectAlerts) => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'dossiers_transit', dossiers);
    await writeRecordsAsIs(store, 'factures_transit', factures);
    await write(store);
    const read = await readDashboardFigures(store, catalogue, AUJOURDHUI);
    const whole = dashboardFiguresOf(
      catalogue,
      {
        dossiers_transit: await readTable(store, 'dossiers_transit'),
        factures_transit: await readTable(store, 'factures_transit'),
      },
      AUJOURDHUI,
    );
    expect(read).toEqual(whole);
    expectAlerts(read.alertes);
  });
});

describe('counts of copies held in memory, each made from the one before', () => {
  const files = Array.from({ length: 40 }, (_unused, index) =>
    row(`d${index}`, {}, index % 4 === 0 ? true : undefined),
  );
  const module1 = (rows: readonly StoredRecord[]) =>
    moduleCountsOf(catalogue, { dossiers_transit: rows }).module1;
  const flagged = (id: string, est_formation: boolean) => (rows: StoredRecord[]) =>
    rows.map((record) => (record.id === id ? row(id, {}, est_formation) : record));

  it('are those of a plain count after each change', () => {
    const steps: [string, (rows: StoredRecord[]) => StoredRecord[]][] = [
      ['a file added', (rows) => [...rows, row('n1', {})]],
      ['a training record added', (rows) => [...rows, row('n2', {}, true)]],
      ['a file turned into a training record', flagged('d1', true)],
      ['a training record counted again', flagged('d4', false)],
      [
        'a file and a training record removed near the end',
        (rows) => rows.filter((record) => record.id !== 'd36' && record.id !== 'd38'),
      ],
      ['the first file removed, every other moving up', (rows) => rows.slice(1)],
      ['a training record removed in the middle', (rows) => rows.filter((record) => record.id !== 'd8')],
      ['the same records in another order', (rows) => [...rows].reverse()],
      ['a copy made anew', (rows) => rows.map((record) => ({ ...record }))],
      ['every file removed', () => []],
      ['the first copy back', () => [...files]],
    ];
    let rows: StoredRecord[] = [...files];
    expect(module1(rows)).toBe(30);
    for (const [step, change] of steps) {
      rows = change(rows);
      expect({ step, count: module1(rows) }).toEqual({ step, count: rows.filter(isCounted).length });
    }
  });
});
