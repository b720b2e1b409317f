// The import files' warnings of a copy of the owner's data held in memory, as change lists replace it. A
// change list replaces the records it touches and leaves every other record the same object, so each
// record's warning is kept by object and only the replaced records are looked at again; the list already
// in order is kept too, and the few warnings that enter it are put in their place instead of sorting all.

import type { RecordValues } from '../../catalogue';
import { isCounted } from './counted';
import { compareFranchiseAlerts, dayNumber, franchiseAlertOf } from './dashboardAlerts';
import type { FranchiseAlert } from './dashboardAlerts';

interface RecordWarning {
  readonly today: number;
  readonly alert: FranchiseAlert | null;
}

interface ListedWarnings {
  readonly today: number;
  readonly alerts: readonly FranchiseAlert[];
}

/** Past this many new warnings, one sort of the whole list costs less than putting each in place. */
const PLACED_ONE_BY_ONE = 64;

const byRecord = new WeakMap<RecordValues, RecordWarning>();
const byTable = new WeakMap<readonly RecordValues[], ListedWarnings>();
/** The last list worked out: the next copy of the table most likely differs from it by a few files. */
let last: ListedWarnings | undefined;

function warningOf(record: RecordValues, today: number): FranchiseAlert | null {
  const known = byRecord.get(record);
  if (known?.today === today) return known.alert;
  const alert = isCounted(record) ? franchiseAlertOf(record, today) : null;
  byRecord.set(record, { today, alert });
  return alert;
}

/** Inserts after every warning that sorts before it or with it. */
function place(sorted: FranchiseAlert[], alert: FranchiseAlert): void {
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    const other = sorted[middle];
    if (other !== undefined && compareFranchiseAlerts(other, alert) <= 0) low = middle + 1;
    else high = middle;
  }
  sorted.splice(low, 0, alert);
}

function inOrder(alerts: FranchiseAlert[], today: number): FranchiseAlert[] {
  if (last?.today !== today) return alerts.sort(compareFranchiseAlerts);
  const before = new Set(last.alerts);
  const entering = alerts.filter((alert) => !before.has(alert));
  if (entering.length > PLACED_ONE_BY_ONE) return alerts.sort(compareFranchiseAlerts);
  const present = new Set(alerts);
  const sorted = last.alerts.filter((alert) => present.has(alert));
  for (const alert of entering) place(sorted, alert);
  return sorted;
}

/**
 * The warnings `franchiseAlerts` gives for the counted files of `dossiers` on `aujourdhui` (JJ/MM/AAAA),
 * worked out only for the records not seen on that day and sorted only where they enter the list.
 */
export function followedFranchiseAlerts(
  dossiers: readonly RecordValues[],
  aujourdhui: string,
): readonly FranchiseAlert[] {
  const today = dayNumber(aujourdhui);
  if (today === null) return [];
  const known = byTable.get(dossiers);
  if (known?.today === today) return known.alerts;
  const alerts: FranchiseAlert[] = [];
  for (const dossier of dossiers) {
    const alert = warningOf(dossier, today);
    if (alert) alerts.push(alert);
  }
  const listed = { today, alerts: inOrder(alerts, today) };
  byTable.set(dossiers, listed);
  last = listed;
  return listed.alerts;
}
