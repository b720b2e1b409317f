// A copy of each module table's records, about a thousand per stored value, per table and training flag:
// a list reads a hundred values instead of a hundred thousand, which is most of what opening a large
// table costs. Beside the records and never inside them (backups, packages and snapshots read the tables
// themselves), written only by `tableWrites`, in the same transactions as the records. Each record's side
// entry names the group holding it, so that a save rewrites one group. Writing a group costs far more
// than writing a record, so records added a few at a time stay loose (their side entries say so, and a
// reading takes them from the table) until a reading finds enough of them to group them.

import type { StoredRecord } from '../types';
import { flagOf } from './listEntries';
import type { Flag } from './listEntries';

export const GROUP_STORE = 'lots_fiches';
export const GROUP_STORE_LAYOUT = { name: GROUP_STORE, keyPath: ['table', 'formation', 'lot'] } as const;

/** Records per group: fewer values make the whole-table read faster, larger ones each save slower. */
export const GROUP_SIZE = 1_000;
/**
 * A write adding fewer records than this leaves them loose; a reading that finds this many loose records
 * of a table groups them. Reading them one by one costs little below it.
 */
export const LOOSE_RECORDS = 200;

export interface RecordGroup {
  readonly table: string;
  readonly formation: Flag;
  readonly lot: number;
  readonly fiches: readonly StoredRecord[];
}

/** Where a record is kept: its flag's groups, and which of them. */
export interface GroupSpot {
  readonly formation: Flag;
  readonly lot: number;
}

/** What one group loses and gains in one write. */
export interface GroupEdit extends GroupSpot {
  readonly removed: Set<IDBValidKey>;
  /** Replacements of records it holds, and records added at its end, by identifier. */
  readonly written: Map<IDBValidKey, StoredRecord>;
}

/** The groups one write changes, and where each record it writes ends up. */
export interface GroupPlan {
  readonly edits: Map<string, GroupEdit>;
  readonly spots: Map<IDBValidKey, GroupSpot>;
  /** Records that leave no group of their flag to stay in, by flag: they go at the end of its groups. */
  readonly appended: readonly [StoredRecord[], StoredRecord[]];
}

const editKey = (formation: Flag, lot: number) => `${formation}:${lot}`;

function editOf(plan: GroupPlan, formation: Flag, lot: number): GroupEdit {
  const key = editKey(formation, lot);
  let edit = plan.edits.get(key);
  if (!edit) {
    edit = { formation, lot, removed: new Set(), written: new Map() };
    plan.edits.set(key, edit);
  }
  return edit;
}

export function emptyPlan(): GroupPlan {
  return { edits: new Map(), spots: new Map(), appended: [[], []] };
}

/**
 * Plans the puts of records, one per identifier (the last one given wins, as in the table): a record
 * whose flag stays is replaced where it is, any other leaves its group and waits in `appended`.
 */
export function planPuts(
  records: Iterable<StoredRecord>,
  previous: ReadonlyMap<IDBValidKey, GroupSpot>,
): GroupPlan {
  const latest = new Map<IDBValidKey, StoredRecord>();
  for (const record of records) latest.set(record.id, record);
  const plan = emptyPlan();
  for (const record of latest.values()) {
    const formation = flagOf(record.est_formation);
    const before = previous.get(record.id);
    if (before && before.formation === formation) {
      editOf(plan, formation, before.lot).written.set(record.id, record);
      plan.spots.set(record.id, before);
      continue;
    }
    if (before) editOf(plan, before.formation, before.lot).removed.add(record.id);
    plan.appended[formation].push(record);
  }
  return plan;
}

/** Plans the removal of records from the groups holding them; identifiers held nowhere are skipped. */
export function planDeletes(
  ids: Iterable<IDBValidKey>,
  previous: ReadonlyMap<IDBValidKey, GroupSpot>,
): GroupPlan {
  const plan = emptyPlan();
  for (const id of ids) {
    const before = previous.get(id);
    if (before) editOf(plan, before.formation, before.lot).removed.add(id);
  }
  return plan;
}

/** The last group of a flag as stored: the one appended records fill before a new one is started. */
export interface LastGroup {
  readonly lot: number;
  readonly size: number;
}

/**
 * Gives the records waiting in `appended` for one flag their groups: the room left in the last group
 * first, then new groups numbered after it.
 */
export function placeAppended(plan: GroupPlan, formation: Flag, last: LastGroup | undefined): void {
  let lot = last?.lot ?? 0;
  let room = last ? GROUP_SIZE - last.size : GROUP_SIZE;
  for (const record of plan.appended[formation]) {
    if (room <= 0) {
      lot += 1;
      room = GROUP_SIZE;
    }
    editOf(plan, formation, lot).written.set(record.id, record);
    plan.spots.set(record.id, { formation, lot });
    room -= 1;
  }
}

/**
 * A group's records after an edit: replacements keep their place, removed records go, the others are
 * added at the end. A replacement the group did not hold (which only a damaged copy could cause) is
 * added too, so that the record is never lost from the copy.
 */
export function editedRecords(stored: readonly StoredRecord[], edit: GroupEdit): StoredRecord[] {
  const pending = new Map(edit.written);
  const records: StoredRecord[] = [];
  for (const record of stored) {
    if (edit.removed.has(record.id) && !pending.has(record.id)) continue;
    const replacement = pending.get(record.id);
    if (replacement === undefined) {
      records.push(record);
    } else {
      records.push(replacement);
      pending.delete(record.id);
    }
  }
  for (const record of pending.values()) records.push(record);
  return records;
}

/** The records of a table in groups as a rebuild lays them out: per flag, in the order given. */
export function groupsOf(table: string, records: readonly StoredRecord[]): RecordGroup[] {
  const byFlag: [StoredRecord[], StoredRecord[]] = [[], []];
  for (const record of records) byFlag[flagOf(record.est_formation)].push(record);
  const groups: RecordGroup[] = [];
  for (const formation of [0, 1] as const) {
    const flagged = byFlag[formation];
    for (let from = 0, lot = 0; from < flagged.length; from += GROUP_SIZE, lot += 1) {
      groups.push({ table, formation, lot, fiches: flagged.slice(from, from + GROUP_SIZE) });
    }
  }
  return groups;
}
