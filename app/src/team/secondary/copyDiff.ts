// The owner's tables handed from the snapshot worker to the page as the difference from the copy both
// already hold. A full snapshot re-sends every record even when most are unchanged, or changed in one
// field; copying 10,000 whole records into the page costs it far more than copying their ids.

import type { StoredRecord } from '../../store';
import { applyChangeList } from './snapshotUpdate';
import { tablesFromSnapshot } from './tables';
import type { Tables } from './tables';

/** The same new values for the same fields of several held records. */
export interface RecordPatch {
  readonly ids: readonly string[];
  readonly set: Readonly<Record<string, unknown>>;
}

/**
 * A table in its new order: a row is a whole record, or the id of a held record, taken as it is or with
 * the patch that names it.
 */
export interface EncodedTable {
  readonly rows: readonly (StoredRecord | string)[];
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
  const heldById = new Map(held.map((row) => [row.id, row]));
  const groups = new Map<string, { ids: string[]; set: Record<string, unknown> }>();
  const rows = next.map((record): StoredRecord | string => {
    const old = heldById.get(record.id);
    const set = old && changedFields(old, record);
    if (!set) return record;
    const changed = Object.keys(set).length;
    if (changed === 0) return record.id;
    // A patch touching most fields saves nothing over the record.
    if (changed * 2 > Object.keys(record).length) return record;
    const key = JSON.stringify(set);
    const group = groups.get(key);
    if (group) group.ids.push(record.id);
    else groups.set(key, { ids: [record.id], set });
    return record.id;
  });
  return { rows, patches: [...groups.values()] };
}

/** `next` as the difference from `held`; with no held copy, every record whole. */
export function encodeTables(held: Tables, next: Tables): EncodedTables {
  return Object.fromEntries(
    Object.entries(next).map(([table, rows]) => [table, encodeTable(held[table] ?? [], rows)]),
  );
}

/** The tables `encodeTables` was given, or undefined when `held` is not the copy it encoded against. */
export function decodeTables(held: Tables, encoded: EncodedTables): Tables | undefined {
  const decoded: Record<string, readonly StoredRecord[]> = {};
  for (const [table, { rows, patches }] of Object.entries(encoded)) {
    const heldById = new Map((held[table] ?? []).map((row) => [row.id, row]));
    for (const { ids, set } of patches) {
      for (const id of ids) {
        const old = heldById.get(id);
        if (!old) return undefined;
        heldById.set(id, { ...old, ...set });
      }
    }
    const records: StoredRecord[] = [];
    for (const row of rows) {
      const record = typeof row === 'string' ? heldById.get(row) : row;
      if (!record) return undefined;
      records.push(record);
    }
    decoded[table] = records;
  }
  return decoded;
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
