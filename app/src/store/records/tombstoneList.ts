// The tombstone list kept in `meta`: one ordered list, one tombstone per table and identifier, the
// most recent 2000 kept.

import type { Tombstone } from '../types';

export const TOMBSTONES_KEY = 'tombstones_sync';
export const TOMBSTONE_LIMIT = 2000;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

/** "table|id". */
export function tombstoneKey(tombstone: Pick<Tombstone, 'table' | 'id'>): string {
  return `${String(tombstone.table)}|${String(tombstone.id)}`;
}

/** The stored value as a list: anything but a list reads as empty; elements that are not objects are dropped. */
export function tombstoneList(stored: unknown): Tombstone[] {
  return Array.isArray(stored) ? (stored.filter(isObject) as unknown as Tombstone[]) : [];
}

/**
 * Lays `given` over `list`: each tombstone replaces, at its place, the one with the same key, or is
 * appended; then the oldest are dropped beyond the limit. Given tombstones are kept as they are.
 */
export function layTombstones(list: readonly Tombstone[], given: readonly unknown[]): Tombstone[] {
  const merged = [...list];
  const positions = new Map<string, number>();
  merged.forEach((tombstone, index) => positions.set(tombstoneKey(tombstone), index));
  for (const tombstone of tombstoneList(given)) {
    const key = tombstoneKey(tombstone);
    const position = positions.get(key);
    if (position === undefined) {
      positions.set(key, merged.length);
      merged.push(tombstone);
    } else {
      merged[position] = tombstone;
    }
  }
  return merged.slice(Math.max(0, merged.length - TOMBSTONE_LIMIT));
}

/** The list without the tombstones of this record. */
export function withoutRecord(list: readonly Tombstone[], table: string, id: string): Tombstone[] {
  const key = tombstoneKey({ table, id });
  return list.filter((tombstone) => tombstoneKey(tombstone) !== key);
}
