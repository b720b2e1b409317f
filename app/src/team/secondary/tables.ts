// The owner's data as a collaborator's device holds it in memory: the five module tables of the last
// snapshot, with the offline queue laid over them so that changes not yet sent already show.

import { catalogue } from '../../catalogue';
import type { StoredRecord } from '../../store';
import type { Mutation } from './mutation';

export type Tables = Readonly<Record<string, readonly StoredRecord[]>>;

const MODULE_TABLES = catalogue.map((module) => module.table);

/** Only the five module tables travel to a collaborator's device. */
export function isModuleTable(table: string): boolean {
  return MODULE_TABLES.includes(table);
}

function isRecord(value: unknown): value is StoredRecord {
  return (
    typeof value === 'object' &&
    value !== null &&
    !Array.isArray(value) &&
    typeof (value as StoredRecord).id === 'string'
  );
}

/** Tables made by `tablesFromSnapshot`, or rebuilt from such tables: taking them again checks nothing. */
const checked = new WeakSet<Tables>();

/** `tables` (the five module tables, each record with a text id) need no second check. */
export function asCheckedTables(tables: Tables): Tables {
  checked.add(tables);
  return tables;
}

/** The five module tables of a snapshot answer; a missing or damaged table is empty. */
export function tablesFromSnapshot(snapshotTables: unknown): Tables {
  if (typeof snapshotTables !== 'object' || snapshotTables === null) return asCheckedTables(emptyTables());
  if (checked.has(snapshotTables as Tables)) return snapshotTables as Tables;
  const source = snapshotTables as Record<string, unknown>;
  return asCheckedTables(
    Object.fromEntries(
      MODULE_TABLES.map((table) => {
        const rows = source[table];
        return [table, Array.isArray(rows) ? rows.filter(isRecord) : []];
      }),
    ),
  );
}

const emptyTables = (): Tables => Object.fromEntries(MODULE_TABLES.map((table) => [table, []]));

function layOne(rows: readonly StoredRecord[], mutation: Mutation): StoredRecord[] {
  if (mutation.type === 'delete') return rows.filter((row) => row.id !== mutation.id);
  const at = rows.findIndex((row) => row.id === mutation.record.id);
  if (at < 0) return [mutation.record, ...rows];
  const next = [...rows];
  next[at] = mutation.record;
  return next;
}

/**
 * The queue laid over the tables in queue order: an upsert replaces the record with its id or goes
 * first, a delete removes it. Tables no mutation touches keep their identity, so what shows them
 * need not redraw.
 */
export function layQueue(tables: Tables, queue: readonly Mutation[]): Tables {
  if (queue.length === 0) return tables;
  const next: Record<string, readonly StoredRecord[]> = { ...tables };
  for (const mutation of queue) {
    if (!isModuleTable(mutation.table)) continue;
    next[mutation.table] = layOne(next[mutation.table] ?? [], mutation);
  }
  return next;
}
