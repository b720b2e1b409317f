// The dashboard benchmark page: the counts and the two warnings of the home dashboard, worked out by the
// application's own code from tables of import files and invoices written into the page's IndexedDB.

import { deleteDB } from 'idb';
import { catalogue, computeCalculatedFields, findModule, today } from '../src/catalogue';
import { newUuid } from '../src/platform/random';
import { dashboardFiguresOf, readDashboardFigures } from '../src/shell/data/moduleCounts';
import type { DashboardFigures } from '../src/shell/data/moduleCounts';
import {
  checkSideData,
  databaseName,
  openLocalStore,
  readTable,
  saveRecord,
  writeRecordsAsIs,
} from '../src/store';
import type { LocalStore, StoredRecord } from '../src/store';
import type { DashboardBench, DashboardMeasure } from './dashboardApi';
import { dossierValues, storedDossier } from './records';

const factures = findModule('module3');
const DAY_MS = 86_400_000;
const CLIENTS = 400;
let opened: Promise<LocalStore> | undefined;
let seeded = 0;
let files = 0;

function store(): Promise<LocalStore> {
  opened ??= openLocalStore();
  return opened;
}

function fail(message: string): never {
  throw new Error(`dashboardBench: ${message}`);
}

function dateText(epochMs: number): string {
  const day = new Date(epochMs);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(day.getDate())}/${two(day.getMonth() + 1)}/${day.getFullYear()}`;
}

const IN_PROGRESS = 40;
const UNPAID = 400;

/** Import files whose free time ends from 40 days ago to 40 days ahead, a quarter already cleared. */
function dossier(n: number, instant: string): StoredRecord {
  return {
    ...storedDossier(n, instant),
    date_franchise: dateText(Date.now() + ((n % 81) - 40) * DAY_MS),
    statut: n % 4 === 0 ? 'BAE obtenu & Enlevé' : 'Visite douane / Liquide',
  };
}

/** Files of past years have left the port; the last ones are in progress, free time ending near today. */
function pastDossier(n: number, count: number, instant: string): StoredRecord {
  if (n >= count - IN_PROGRESS) {
    return { ...dossier(n, instant), date_franchise: dateText(Date.now() + ((n % 13) - 6) * DAY_MS) };
  }
  return { ...storedDossier(n, instant), statut: 'BAE obtenu & Enlevé' };
}

/** Invoices of 400 clients, two in three with a balance still due, or with `paid` all settled. */
function facture(n: number, instant: string, paid = false): StoredRecord {
  const quantite = 1 + (n % 3);
  const prix_unitaire = 150_000 + (n % 50) * 12_500;
  const values = computeCalculatedFields(factures, {
    numero_facture: `FAC-2026-${String(n + 1).padStart(5, '0')}`,
    date_facture: dateText(Date.now() - (n % 90) * DAY_MS),
    numero_dossier: `KTX-2026-${String(n + 1).padStart(5, '0')}`,
    nom_client: `Client importateur ${n % CLIENTS}`,
    quantite,
    prix_unitaire,
    montant_verse: paid || n % 3 === 0 ? quantite * prix_unitaire : 100_000,
    mode_paiement: 'Virement bancaire',
    statut: 'Provision reçue',
  });
  return {
    ...values,
    id: newUuid(),
    op_uuid: newUuid(),
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
  };
}

function checked(figures: DashboardFigures, ms: number): DashboardMeasure {
  const { comptages, alertes } = figures;
  if (comptages.module1 !== files || comptages.module3 !== seeded) {
    fail(
      `counted ${comptages.module1} files and ${comptages.module3} invoices, ${files} and ${seeded} stored`,
    );
  }
  if (alertes.franchises.length === 0 || alertes.clients.length !== 5) {
    fail(`${alertes.franchises.length} files and ${alertes.clients.length} clients listed`);
  }
  return { ms, franchises: alertes.franchises.length, clients: alertes.clients.length };
}

const dashboardBench: DashboardBench = {
  async seed(count, history = false) {
    if (opened) (await opened).db.close();
    opened = undefined;
    await deleteDB(databaseName(), { blocked: () => fail('database still open elsewhere') });
    const instant = new Date().toISOString();
    const local = await store();
    const dossiers = Array.from({ length: count }, (_, n) =>
      history ? pastDossier(n, count, instant) : dossier(n, instant),
    );
    const start = performance.now();
    await writeRecordsAsIs(local, 'dossiers_transit', dossiers);
    const bulkMs = performance.now() - start;
    await writeRecordsAsIs(
      local,
      factures.table,
      Array.from({ length: count }, (_, n) => facture(n, instant, history && n < count - UNPAID)),
    );
    seeded = count;
    files = count;
    return bulkMs;
  },

  async compute() {
    const local = await store();
    const tables: Record<string, StoredRecord[]> = {};
    for (const module of catalogue) tables[module.table] = await readTable(local, module.table);
    const start = performance.now();
    const figures = dashboardFiguresOf(catalogue, tables, today());
    return checked(figures, performance.now() - start);
  },

  async refresh() {
    const local = await store();
    const start = performance.now();
    const figures = await readDashboardFigures(local, catalogue, today());
    const measure = checked(figures, performance.now() - start);
    const rebuilt = await checkSideData(
      local,
      catalogue.map((module) => module.table),
    );
    const checkedMs = performance.now() - start;
    if (rebuilt.length > 0) fail(`the check rebuilt ${rebuilt.join(', ')}`);
    return { ...measure, checkedMs };
  },

  async refreshAfterSave() {
    const local = await store();
    await saveRecord(
      local,
      'dossiers_transit',
      { ...dossierValues(files), date_franchise: dateText(Date.now() + DAY_MS), statut: 'Dossier ouvert' },
      'bench',
    );
    files += 1;
    const start = performance.now();
    const figures = await readDashboardFigures(local, catalogue, today());
    return checked(figures, performance.now() - start);
  },
};

window.dashboardBench = dashboardBench;
