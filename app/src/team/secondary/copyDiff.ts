// The owner's tables handed from the snapshot worker to the page as the difference from the copy both
// already hold. A full snapshot re-sends every record even when most are unchanged, or changed in one
// field; copying 10,000 whole records into the page costs it far more than copying their ids.

import type { StoredRecord } from '../../store';
import { applyChangeList } from './snapshotUpdate';
import { asCheckedTables, tablesFromSnapshot } from './tables';
import type { Tables } from './tables';

/** The same new values for the same fields of several held records, named by their positions. */
export interface RecordPatch {
  readonly at: Int32Array;
  readonly set: Readonly<Record<string, unknown>>;
}

/**
 * A table in its new order: each entry of `order` is the position of a held record (taken as it is, or
 * with the patch that names that position), or -1 - n for the n-th record of `added`, sent whole.
 * Positions rather than ids: the page finds a record without hashing a single key, and a list of
 * numbers costs next to nothing to copy between threads.
 */
export interface EncodedTable {
  readonly order: Int32Array;
  readonly added: readonly StoredRecord[];
  readonly patches: readonly RecordPatch[];
}

export type EncodedTables = Readonly<Record<string, EncodedTable>>;

/** The copy one side holds, numbered so that both sides can tell they hold the same one. */
export interface HeldCopy {
  readonly seq: number;
  readonly etag: string | undefined;
  readonly tables: Tables;
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  return typeof a === 'object' && typeof b === 'object' && a !== null && b !== null
    ? JSON.stringify(a) === JSON.stringify(b)
    : false;
}

/**
 * The fields of `next` that differ from `held`, or undefined when the two do not have the same keys in
 * the same order: such a record travels whole, so the page's copy keeps the server's field order.
 */
function changedFields(held: StoredRecord, next: StoredRecord): Record<string, unknown> | undefined {
  const heldKeys = Object.keys(held);
  const nextKeys = Object.keys(next);
  if (heldKeys.length !== nextKeys.length) return undefined;
  const set: Record<string, unknown> = {};
  for (let index = 0; index < nextKeys.length; index += 1) {
    const key = nextKeys[index]!;
    if (heldKeys[index] !== key) return undefined;
    if (!sameValue(held[key], next[key])) set[key] = next[key];
  }
  return set;
}

function encodeTable(held: readonly StoredRecord[], next: readonly StoredRecord[]): EncodedTable {
  const heldAt = new Map(held.map((row, index) => [row.id, index]));
  const groups = new Map<string, { at: number[]; set: Record<string, unknown> }>();
  const added: StoredRecord[] = [];
  const whole = (record: StoredRecord) => {
    added.push(record);
    return -added.length;
  };
  // A held record stands for one new record at most: two with the same id may differ.
  const used = new Uint8Array(held.length);
  const order = Int32Array.from(next, (record) => {
    const index = heldAt.get(record.id);
    const set = index === undefined || used[index] ? undefined : changedFields(held[index]!, record);
    if (index === undefined || !set) return whole(record);
    used[index] = 1;
    const changed = Object.keys(set).length;
    if (changed === 0) return index;
    // A patch touching most fields saves nothing over the record.
    if (changed * 2 > Object.keys(record).length) return whole(record);
    const key = JSON.stringify(set);
    const group = groups.get(key);
    if (group) group.at.push(index);
    else groups.set(key, { at: [index], set });
    return index;
  });
  const patches = [...groups.values()].map(({ at, set }) => ({ at: Int32Array.from(at), set }));
  return { order, added, patches };
}

/** `next` as the difference from `held`; with no held copy, every record whole. */
export function encodeTables(held: Tables, next: Tables): EncodedTables {
  return Object.fromEntries(
    Object.entries(next).map(([table, rows]) => [table, encodeTable(held[table] ?? [], rows)]),
  );
}

function decodeTable(held: readonly StoredRecord[], { order, added, patches }: EncodedTable) {
  const source = held.slice();
  for (const { at, set } of patches) {
    for (const index of at) {
      const old = held[index];
      if (!old) return undefined;
      source[index] = { ...old, ...set };
    }
  }
  const records: StoredRecord[] = [];
  for (const entry of order) {
    const record = entry >= 0 ? source[entry] : added[-1 - entry];
    if (!record) return undefined;
    records.push(record);
  }
  return records;
}

/**
 * The tables `encodeTables` was given, or undefined when `held` is not the copy it encoded against.
 * The worker encodes tables it has checked, so the page takes them without checking each record again.
 */
export function decodeTables(held: Tables, encoded: EncodedTables): Tables | undefined {
  const decoded: Record<string, readonly StoredRecord[]> = {};
  for (const [table, encodedTable] of Object.entries(encoded)) {
    const records = decodeTable(held[table] ?? [], encodedTable);
    if (!records) return undefined;
    decoded[table] = records;
  }
  return asCheckedTables(decoded);
}

/**
 * The held copy after a change list, on either side: both apply the same list to the same copy, so
 * they stay the same. A list that does not start from the held copy leaves nothing held.
 */
export function copyAfterChangeList(
  held: HeldCopy | undefined,
  body: Readonly<Record<string, unknown>>,
  etag: string | undefined,
  seq: number,
): HeldCopy | undefined {
  if (!held || held.etag === undefined || body.depuis !== held.etag) return undefined;
  return {
    seq,
    etag: typeof body.etag === 'string' ? body.etag : etag,
    tables: applyChangeList(held.tables, body.tables_maj, body.tables_supprimes),
  };
}

/** The module tables of a full snapshot's body, as both sides hold them. */
export const tablesOfSnapshot = (body: Readonly<Record<string, unknown>>): Tables =>
  tablesFromSnapshot(body.tables);
