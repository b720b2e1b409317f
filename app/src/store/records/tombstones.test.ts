import { describe, expect, it } from 'vitest';
import { readMeta, readTable, writeMeta } from '../access';
import { readJournal, verifyChain } from '../journal/journal';
import { openFreshStore } from '../testing';
import type { Tombstone } from '../types';
import { saveRecord } from './recordWrites';
import { applyTombstones, mergeTombstones, readTombstones } from './tombstones';
import { TOMBSTONES_KEY } from './tombstoneList';

const t = (table: string, id: unknown, deleted_by = 'eva'): Tombstone =>
  ({ table, id, deleted_at: '2026-01-01T00:00:00.000Z', deleted_by }) as Tombstone;

describe('read and merge tombstones', () => {
  it('reads a missing or malformed list as empty', async () => {
    const store = await openFreshStore();
    expect(await readTombstones(store)).toEqual([]);
    await writeMeta(store, TOMBSTONES_KEY, { pas: 'une liste' });
    expect(await readTombstones(store)).toEqual([]);
  });

  it('stores and returns the merged list', async () => {
    const store = await openFreshStore();
    await mergeTombstones(store, [t('a', '1'), t('b', '2')]);
    const merged = await mergeTombstones(store, [t('b', '2', 'ben'), t('c', '3')]);
    expect(merged).toEqual([t('a', '1'), t('b', '2', 'ben'), t('c', '3')]);
    expect(await readMeta(store, TOMBSTONES_KEY)).toEqual(merged);
  });
});

describe('apply tombstones', () => {
  it('writes nothing for an empty list', async () => {
    const store = await openFreshStore();
    expect(await applyTombstones(store, [], 'awa')).toBe(0);
    expect(await readMeta(store, TOMBSTONES_KEY)).toBeUndefined();
    expect(await readJournal(store)).toEqual([]);
  });

  it('deletes the designated records whatever their version, merges every tombstone and journals the count', async () => {
    const store = await openFreshStore();
    await saveRecord(store, 'dossiers_transit', { id: 'd1' }, 'awa');
    await saveRecord(store, 'dossiers_transit', { id: 'd1' }, 'awa');
    await saveRecord(store, 'caisse_transit', { id: 'c1' }, 'awa');
    await saveRecord(store, 'caisse_transit', { id: 'c2' }, 'awa');

    const given = [
      t('dossiers_transit', 'd1'),
      t('caisse_transit', 'c1'),
      t('caisse_transit', 'c1'),
      t('caisse_transit', 'absent'),
      t('comptes', 'c2'),
      t('caisse_transit', ''),
      t('caisse_transit', null),
    ];
    expect(await applyTombstones(store, given, 'proprietaire')).toBe(2);

    expect(await readTable(store, 'dossiers_transit')).toEqual([]);
    expect((await readTable(store, 'caisse_transit')).map((record) => record.id)).toEqual(['c2']);
    expect((await readTombstones(store)).map((x) => `${x.table}|${String(x.id)}`)).toEqual([
      'dossiers_transit|d1',
      'caisse_transit|c1',
      'caisse_transit|absent',
      'comptes|c2',
      'caisse_transit|',
      'caisse_transit|null',
    ]);
    expect((await readJournal(store)).at(-1)).toMatchObject({
      utilisateur: 'proprietaire',
      action: 'SYNC_TOMBSTONES',
      cible: 'sync_locale',
      details: 'nb=2',
    });
    expect((await verifyChain(store)).intact).toBe(true);
  });

  it('merges but journals nothing when no record was stored', async () => {
    const store = await openFreshStore();
    expect(await applyTombstones(store, [t('caisse_transit', 'absent')], 'awa')).toBe(0);
    expect(await readTombstones(store)).toEqual([t('caisse_transit', 'absent')]);
    expect(await readJournal(store)).toEqual([]);
  });
});
