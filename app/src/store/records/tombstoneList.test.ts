import { describe, expect, it } from 'vitest';
import type { Tombstone } from '../types';
import { TOMBSTONE_LIMIT, layTombstones, tombstoneList, withoutRecord } from './tombstoneList';

const t = (table: string, id: string, deleted_by = 'awa'): Tombstone => ({
  table,
  id,
  deleted_at: '2026-11-29T08:00:00.000Z',
  deleted_by,
});

describe('tombstone list', () => {
  it.each([
    ['undefined', undefined],
    ['a text', 'x'],
    ['an object', { 0: t('a', '1') }],
  ])('reads %s as an empty list', (_case, stored) => {
    expect(tombstoneList(stored)).toEqual([]);
  });

  it('replaces in place by table and id, appends the others, in the given order', () => {
    const merged = layTombstones(
      [t('a', '1'), t('b', '1'), t('a', '2')],
      [t('a', '2', 'ben'), t('c', '9'), t('a', '1', 'ben'), t('c', '9', 'eva')],
    );
    expect(merged.map((x) => `${x.table}|${x.id}|${x.deleted_by}`)).toEqual([
      'a|1|ben',
      'b|1|awa',
      'a|2|ben',
      'c|9|eva',
    ]);
  });

  it('keeps the given tombstones as they are, whatever their table or id, but skips non-objects', () => {
    const odd = { table: 'inconnue', id: 12, extra: true };
    expect(layTombstones([], [odd, null, 'x', 3])).toEqual([odd]);
  });

  it('keeps the most recent 2000', () => {
    const stored = Array.from({ length: TOMBSTONE_LIMIT - 1 }, (_, i) => t('a', `${i}`));
    const merged = layTombstones(stored, [t('b', '1'), t('b', '2'), t('a', '0', 'ben')]);
    expect(merged).toHaveLength(TOMBSTONE_LIMIT);
    expect(merged[0]).toEqual(t('a', '1'));
    expect(merged.slice(-2)).toEqual([t('b', '1'), t('b', '2')]);
  });

  it('removes every tombstone of one record', () => {
    expect(withoutRecord([t('a', '1'), t('b', '1'), t('a', '1', 'ben')], 'a', '1')).toEqual([t('b', '1')]);
  });
});
