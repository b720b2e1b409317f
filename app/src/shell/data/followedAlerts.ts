// The import files' warnings of a copy of the owner's data held in memory, as change lists replace it. A
// change list replaces the records it touches and leaves every other record the same object, in the same
// place unless a record before it was removed; so the new copy is compared with the last one by object,
// only the records that differ are worked out, and the list already in order keeps its order, the few
// warnings that enter it put in their place instead of sorting it all.

import type { RecordValues } from '../../catalogue';
import { isCounted } from './counted';
import { compareFranchiseAlerts, dayNumber, franchiseAlertOf } from './dashboardAlerts';
import type { FranchiseAlert } from './dashboardAlerts';

interface Followed {
  readonly rows: readonly RecordValues[];
  readonly today: number;
  /** The warning of each listed record; handed on to the next copy's state, which changes it. */
  readonly listed: Map<RecordValues, FranchiseAlert>;
  readonly alerts: readonly FranchiseAlert[];
}

/** Past this many new warnings, one sort of the whole list costs less than putting each in place. */
const PLACED_ONE_BY_ONE = 64;

/** The copy last worked out: the next one most likely differs from it by a few records. */
let last: Followed | undefined;

function warningOf(record: RecordValues, today: number): FranchiseAlert | null {
  return isCounted(record) ? franchiseAlertOf(record, today) : null;
}

function sorted(listed: Map<RecordValues, FranchiseAlert>): FranchiseAlert[] {
  return [...listed.values()].sort(compareFranchiseAlerts);
}

function whole(rows: readonly RecordValues[], today: number): Followed {
  const listed = new Map<RecordValues, FranchiseAlert>();
  for (const record of rows) {
    const alert = warningOf(record, today);
    if (alert) listed.set(record, alert);
  }
  return { rows, today, listed, alerts: sorted(listed) };
}

/** Inserts after every warning that sorts before it or with it. */
function place(alerts: FranchiseAlert[], alert: FranchiseAlert): void {
  let low = 0;
  let high = alerts.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    const other = alerts[middle];
    if (other !== undefined && compareFranchiseAlerts(other, alert) <= 0) low = middle + 1;
    else high = middle;
  }
  alerts.splice(low, 0, alert);
}

function following(previous: Followed, rows: readonly RecordValues[]): Followed {
  const { listed, today } = previous;
  // Records found at a place where the other copy holds another object: a record that only moved (a
  // removal before it) is on both sides and stays as it is.
  const leaving = new Set<RecordValues>();
  const arriving = new Set<RecordValues>();
  const length = Math.max(previous.rows.length, rows.length);
  for (let index = 0; index < length; index += 1) {
    const before = previous.rows[index];
    const after = rows[index];
    if (before === after) continue;
    if (before !== undefined) leaving.add(before);
    if (after !== undefined) arriving.add(after);
    // A copy made anew (a full snapshot) shares few records with the last: whole costs less then.
    if (arriving.size > length / 2) return whole(rows, today);
  }
  const gone = new Set<FranchiseAlert>();
  for (const record of leaving) {
    const alert = arriving.has(record) ? undefined : listed.get(record);
    if (alert === undefined) continue;
    gone.add(alert);
    listed.delete(record);
  }
  const entering: FranchiseAlert[] = [];
  for (const record of arriving) {
    if (leaving.has(record)) continue;
    const alert = warningOf(record, today);
    if (!alert) continue;
    listed.set(record, alert);
    entering.push(alert);
  }
  if (entering.length > PLACED_ONE_BY_ONE) return { rows, today, listed, alerts: sorted(listed) };
  const alerts = previous.alerts.filter((alert) => !gone.has(alert));
  for (const alert of entering) place(alerts, alert);
  return { rows, today, listed, alerts };
}

/**
 * The warnings `franchiseAlerts` gives for the counted files of `dossiers` on `aujourdhui` (JJ/MM/AAAA),
 * worked out from the last copy asked for when it was asked for on the same day.
 */
export function followedFranchiseAlerts(
  dossiers: readonly RecordValues[],
  aujourdhui: string,
): readonly FranchiseAlert[] {
  const today = dayNumber(aujourdhui);
  if (today === null) return [];
  if (last?.rows === dossiers && last.today === today) return last.alerts;
  last = last?.today === today ? following(last, dossiers) : whole(dossiers, today);
  return last.alerts;
}
