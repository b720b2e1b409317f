// Records of each module, training records left out: the figures of the dashboard and its buttons, and
// the rows its warnings are worked out from, so that both always speak of the same records.

import type { ModuleDefinition } from '../../catalogue';
import { readTable } from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { clientAlerts, franchiseAlerts } from './dashboardAlerts';
import type { ClientAlert, FranchiseAlert } from './dashboardAlerts';

export type ModuleCounts = Readonly<Record<string, number>>;

export interface DashboardAlerts {
  readonly franchises: readonly FranchiseAlert[];
  readonly clients: readonly ClientAlert[];
}

export interface DashboardFigures {
  readonly comptages: ModuleCounts;
  readonly alertes: DashboardAlerts;
}

const DOSSIERS_TABLE = 'dossiers_transit';
const FACTURES_TABLE = 'factures_transit';

export function isCounted(record: { est_formation?: unknown }): boolean {
  return record.est_formation !== true;
}

/** Counts and warnings of tables already read; rows outside the counts are left out of both. */
export function dashboardFiguresOf(
  modules: readonly ModuleDefinition[],
  tables: Readonly<Record<string, readonly StoredRecord[]>>,
  aujourdhui: string,
): DashboardFigures {
  const counted = (table: string) => (tables[table] ?? []).filter(isCounted);
  const comptages: Record<string, number> = {};
  for (const module of modules) comptages[module.id] = counted(module.table).length;
  return {
    comptages,
    alertes: {
      franchises: franchiseAlerts(counted(DOSSIERS_TABLE), aujourdhui),
      clients: clientAlerts(counted(FACTURES_TABLE)),
    },
  };
}

export async function readDashboardFigures(
  store: LocalStore,
  modules: readonly ModuleDefinition[],
  aujourdhui: string,
): Promise<DashboardFigures> {
  const tables: Record<string, StoredRecord[]> = {};
  for (const module of modules) tables[module.table] = await readTable(store, module.table);
  return dashboardFiguresOf(modules, tables, aujourdhui);
}

export function totalCount(counts: ModuleCounts): number {
  return Object.values(counts).reduce((sum, count) => sum + count, 0);
}
