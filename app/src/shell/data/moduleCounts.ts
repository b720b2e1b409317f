// Records of each module, training records left out: the figures of the dashboard and its buttons, and
// the rows its warnings are worked out from, so that both always speak of the same records. Both come
// from the store's side data (the tables' counters, the card fields of the import files the warnings may
// list and the clients' summed balances) instead of reading any record.

import type { ModuleDefinition } from '../../catalogue';
import {
  DOSSIERS_TABLE,
  FACTURES_TABLE,
  countModuleRecords,
  readClientRows,
  readWarningRows,
} from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { isCounted } from './counted';
import { clientAlerts, franchiseAlerts, lastListedFreeTimeDay } from './dashboardAlerts';
import type { ClientAlert, FranchiseAlert } from './dashboardAlerts';
import { followedFranchiseAlerts } from './followedAlerts';

export type ModuleCounts = Readonly<Record<string, number>>;

export interface DashboardAlerts {
  readonly franchises: readonly FranchiseAlert[];
  readonly clients: readonly ClientAlert[];
}

export interface DashboardFigures {
  readonly comptages: ModuleCounts;
  readonly alertes: DashboardAlerts;
}

export async function readModuleCounts(
  store: LocalStore,
  modules: readonly ModuleDefinition[],
): Promise<ModuleCounts> {
  const byTable = await countModuleRecords(
    store,
    modules.map((module) => module.table),
  );
  return Object.fromEntries(modules.map((module) => [module.id, byTable[module.table] ?? 0]));
}

const NO_ROWS: readonly StoredRecord[] = [];
/** Per copy of the invoices table: its clients to chase. */
const clientsOfRows = new WeakMap<readonly StoredRecord[], readonly ClientAlert[]>();

function clientsOf(rows: readonly StoredRecord[]): readonly ClientAlert[] {
  let clients = clientsOfRows.get(rows);
  if (clients === undefined) {
    clients = clientAlerts(rows.filter(isCounted));
    clientsOfRows.set(rows, clients);
  }
  return clients;
}

/**
 * Warnings of the tables already read; rows outside the counts are left out. Of a copy that a change
 * list replaced, only the records it replaced are worked out again.
 */
export function dashboardAlertsOf(
  tables: Readonly<Record<string, readonly StoredRecord[]>>,
  aujourdhui: string,
): DashboardAlerts {
  return {
    franchises: followedFranchiseAlerts(tables[DOSSIERS_TABLE] ?? NO_ROWS, aujourdhui),
    clients: clientsOf(tables[FACTURES_TABLE] ?? NO_ROWS),
  };
}

/** Each table's last copy counted: a change list's copy differs from it only where it changed. */
const lastCounted = new Map<string, { readonly rows: readonly StoredRecord[]; readonly count: number }>();

function plainCount(rows: readonly StoredRecord[]): number {
  let count = 0;
  for (const row of rows) if (isCounted(row)) count += 1;
  return count;
}

/**
 * The count of the last copy, corrected at each place where the two copies hold different records;
 * undefined for a copy made anew (a full snapshot), which a plain count costs less.
 */
function countFrom(
  previous: { readonly rows: readonly StoredRecord[]; readonly count: number },
  rows: readonly StoredRecord[],
): number | undefined {
  let { count } = previous;
  let differing = 0;
  const length = Math.max(previous.rows.length, rows.length);
  for (let index = 0; index < length; index += 1) {
    const before = previous.rows[index];
    const after = rows[index];
    if (before === after) continue;
    differing += 1;
    if (differing > length / 2) return undefined;
    if (before !== undefined && isCounted(before)) count -= 1;
    if (after !== undefined && isCounted(after)) count += 1;
  }
  return count;
}

function countOf(table: string, rows: readonly StoredRecord[]): number {
  const previous = lastCounted.get(table);
  if (previous?.rows === rows) return previous.count;
  const count = (previous && countFrom(previous, rows)) ?? plainCount(rows);
  lastCounted.set(table, { rows, count });
  return count;
}

/** Counts of tables already in memory; a table's new copy costs only the places where it changed. */
export function moduleCountsOf(
  modules: readonly ModuleDefinition[],
  tables: Readonly<Record<string, readonly StoredRecord[]>>,
): ModuleCounts {
  return Object.fromEntries(
    modules.map((module) => [module.id, countOf(module.table, tables[module.table] ?? NO_ROWS)]),
  );
}

/** Counts and warnings of tables already in memory (a collaborator's copy of the owner's data). */
export function dashboardFiguresOf(
  modules: readonly ModuleDefinition[],
  tables: Readonly<Record<string, readonly StoredRecord[]>>,
  aujourdhui: string,
): DashboardFigures {
  return { comptages: moduleCountsOf(modules, tables), alertes: dashboardAlertsOf(tables, aujourdhui) };
}

export async function readDashboardFigures(
  store: LocalStore,
  modules: readonly ModuleDefinition[],
  aujourdhui: string,
): Promise<DashboardFigures> {
  const lastDay = lastListedFreeTimeDay(aujourdhui);
  // The rows hold no training record: the side data's range leaves them out.
  const [comptages, dossiers, factures] = await Promise.all([
    readModuleCounts(store, modules),
    lastDay === null ? [] : readWarningRows(store, DOSSIERS_TABLE, lastDay),
    readClientRows(store),
  ]);
  return {
    comptages,
    alertes: { franchises: franchiseAlerts(dossiers, aujourdhui), clients: clientAlerts(factures) },
  };
}

export function totalCount(counts: ModuleCounts): number {
  return Object.values(counts).reduce((sum, count) => sum + count, 0);
}
