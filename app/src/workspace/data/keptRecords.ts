// The records of the module read last, kept while the application runs so that coming back to it reads
// only the records written since, instead of the whole table. One module only: a large table is not
// held twice, and leaving for another module lets the first one go.

import { changePosition, changesSince, compareBaseOrder, refreshRecordsOfMode } from '../../store';
import type { LocalStore, StoredRecord } from '../../store';

interface Kept {
  readonly db: LocalStore['db'];
  readonly table: string;
  readonly modeFormation: boolean;
  /** Every write up to this position was seen by the reading. */
  readonly position: number;
  /** In base order. */
  readonly records: readonly StoredRecord[];
}

let kept: Kept | undefined;

/** A reading about to start: the position to keep its records with. */
export function readingPosition(store: LocalStore): number {
  return changePosition(store);
}

export function keepRecords(
  store: LocalStore,
  table: string,
  modeFormation: boolean,
  position: number,
  records: readonly StoredRecord[],
): void {
  kept = { db: store.db, table, modeFormation, position, records };
}

export function forgetKeptRecords(): void {
  kept = undefined;
}

/**
 * The kept records of the table and mode brought up to date, in base order; undefined when none are
 * kept or when they cannot be brought up to date without reading the whole table.
 */
export async function refreshedKeptRecords(
  store: LocalStore,
  table: string,
  modeFormation: boolean,
): Promise<StoredRecord[] | undefined> {
  const previous = kept;
  if (!previous || previous.db !== store.db || previous.table !== table) return undefined;
  if (previous.modeFormation !== modeFormation) return undefined;
  const changed = changesSince(store, table, previous.position);
  if (changed === 'all') return undefined;
  const records = await refreshRecordsOfMode(store, table, modeFormation, previous.records, changed);
  return changed.size === 0 ? records : records?.sort(compareBaseOrder);
}
