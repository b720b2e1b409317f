// What one answer of the snapshot route changes in the copy a collaborator's device holds: nothing (304,
// the copy is current), the records changed since the copy's tag (a change list), or the whole copy.

import type { StoredRecord } from '../../store';
import { isModuleTable, tablesFromSnapshot } from './tables';
import type { Tables } from './tables';
import type { WifiReply } from './wifiApi';

export type SnapshotUpdate =
  | { readonly kind: 'inchange' }
  /** A change list that does not start from the copy held: the copy must be fetched whole. */
  | { readonly kind: 'decale' }
  | {
      readonly kind: 'copie';
      readonly tables: Tables;
      readonly etag?: string;
      readonly compte?: Readonly<Record<string, unknown>>;
      readonly structure?: unknown;
    };

function objectOf(value: unknown): Readonly<Record<string, unknown>> | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : undefined;
}

const isRecord = (value: unknown): value is StoredRecord => typeof objectOf(value)?.id === 'string';

/** Where each record sits in a copy of a table, kept for the copy that replaces it. */
const positions = new WeakMap<readonly StoredRecord[], Map<string, number>>();

function positionsOf(rows: readonly StoredRecord[]): Map<string, number> {
  return positions.get(rows) ?? new Map(rows.map((row, index) => [row.id, index]));
}

/**
 * The table with the removed ids left out, each changed record in place or at its end. Without
 * removals no record moves, so the copy is patched at the positions known for it: the work follows the
 * number of changes, not the size of the table.
 */
function changedRows(
  rows: readonly StoredRecord[],
  goneIds: ReadonlySet<string>,
  changed: readonly StoredRecord[],
): StoredRecord[] {
  const next = goneIds.size === 0 ? [...rows] : rows.filter((row) => !goneIds.has(row.id));
  const at = goneIds.size === 0 ? positionsOf(rows) : positionsOf(next);
  positions.delete(rows);
  for (const record of changed) {
    const index = at.get(record.id);
    if (index === undefined) {
      at.set(record.id, next.length);
      next.push(record);
    } else next[index] = record;
  }
  positions.set(next, at);
  return next;
}

/**
 * A change list laid over the copy: each table first loses the ids removed, then takes each changed
 * record in place of the one with its id, or at its end. Tables without a change keep their identity.
 */
export function applyChangeList(held: Tables, majs: unknown, supprimes: unknown): Tables {
  const updated = objectOf(majs) ?? {};
  const removed = objectOf(supprimes) ?? {};
  const next: Record<string, readonly StoredRecord[]> = { ...held };
  for (const table of new Set([...Object.keys(updated), ...Object.keys(removed)])) {
    if (!isModuleTable(table)) continue;
    const gone = removed[table];
    const goneIds = new Set(Array.isArray(gone) ? gone.filter((id) => typeof id === 'string') : []);
    const changed = updated[table];
    next[table] = changedRows(
      next[table] ?? [],
      goneIds,
      Array.isArray(changed) ? changed.filter(isRecord) : [],
    );
  }
  return next;
}

/**
 * Undefined when the answer is none of these: a refusal, or a body that is not a snapshot. `sentTag` is
 * the tag the request carried: a change list must start from it.
 */
export function snapshotUpdate(reply: WifiReply, held: Tables, sentTag?: string): SnapshotUpdate | undefined {
  if (reply.reseau) return undefined;
  if (reply.status === 304) return { kind: 'inchange' };
  if (reply.status !== 200 || reply.body.ok !== true) return undefined;
  const { body } = reply;
  const compte = objectOf(body.compte);
  const common = {
    ...(compte ? { compte } : {}),
    ...('structure' in body ? { structure: body.structure } : {}),
  };
  if (body.changements === true) {
    if (sentTag === undefined || body.depuis !== sentTag) return { kind: 'decale' };
    const etag = typeof body.etag === 'string' ? body.etag : reply.etag;
    return {
      kind: 'copie',
      tables: applyChangeList(held, body.tables_maj, body.tables_supprimes),
      ...(etag ? { etag } : {}),
      ...common,
    };
  }
  return {
    kind: 'copie',
    tables: tablesFromSnapshot(body.tables),
    ...(reply.etag ? { etag: reply.etag } : {}),
    ...common,
  };
}
