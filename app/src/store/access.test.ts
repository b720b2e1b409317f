import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  readMeta,
  readParametre,
  readRecord,
  readTable,
  writeMeta,
  writeParametre,
  writeRecordsAsIs,
} from './access';
import { readJournal } from './journal/journal';
import { readTombstones } from './records/tombstones';
import { UnknownTableError } from './schema';
import { counterData, groupedCopy, listSideData, openFreshStore } from './testing';
import type { StoredRecord } from './types';

const asIs = (id: string, version: number): StoredRecord => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: version,
  cree_le: '2020-01-01T00:00:00.000Z',
  modifie_le: '2020-01-02T00:00:00.000Z',
  est_formation: false,
  numero_piece: `P-${id}`,
});

describe('plain access', () => {
  it('reads and writes parametres and meta entries by key, separately', async () => {
    const store = await openFreshStore();
    expect(await readParametre(store, 'structure')).toBeUndefined();
    await writeParametre(store, 'structure', { nomOrganisme: 'Transit Étoile' });
    await writeMeta(store, 'structure', ['autre']);
    expect(await readParametre(store, 'structure')).toEqual({ nomOrganisme: 'Transit Étoile' });
    expect(await readMeta(store, 'structure')).toEqual(['autre']);
    expect(await store.db.get('parametres', 'structure')).toEqual({
      cle: 'structure',
      valeur: { nomOrganisme: 'Transit Étoile' },
    });
  });

  it('writes records as they are: no stamping, no journal, no tombstone', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'caisse_transit', [asIs('a', 4), asIs('b', 9)]);
    await writeRecordsAsIs(store, 'caisse_transit', [asIs('a', 5)]);
    expect(await readRecord(store, 'caisse_transit', 'a')).toEqual(asIs('a', 5));
    expect(await readTable(store, 'caisse_transit')).toEqual([asIs('a', 5), asIs('b', 9)]);
    expect(await readJournal(store)).toEqual([]);
    expect(await readTombstones(store)).toEqual([]);
  });

  it('empties the table first when asked, in the same write', async () => {
    const store = await openFreshStore();
    await writeRecordsAsIs(store, 'caisse_transit', [asIs('a', 1), asIs('b', 1)]);
    await writeRecordsAsIs(store, 'caisse_transit', [asIs('c', 1)], { replaceAll: true });
    expect((await readTable(store, 'caisse_transit')).map((record) => record.id)).toEqual(['c']);
  });

  it('writes records into module tables only', async () => {
    const store = await openFreshStore();
    await expect(writeRecordsAsIs(store, 'comptes', [asIs('a', 1)])).rejects.toBeInstanceOf(
      UnknownTableError,
    );
    expect(await store.db.count('comptes')).toBe(0);
  });

  describe('a write refused once queued', () => {
    afterEach(() => {
      vi.restoreAllMocks();
    });

    // The records are put first, then their side entries and the table's counters (two new records
    // stay out of the groups): record a, record b, side a, side b, counters. A refused record stops the
    // write before its side entries.
    it.each([
      ['the first request, reported through the abort of the later ones', 1, 2],
      ['the last side entry', 4, 5],
      ["the counters' write", 5, 5],
    ])('rejects with the refusal of %s and changes nothing', async (_label, refused, made) => {
      const store = await openFreshStore();
      await writeRecordsAsIs(store, 'caisse_transit', [asIs('a', 1), asIs('b', 1)]);
      const before = {
        records: await readTable(store, 'caisse_transit'),
        side: await listSideData(store),
        counters: await counterData(store),
        copy: await groupedCopy(store),
      };
      const put = IDBObjectStore.prototype.put;
      let requests = 0;
      vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
        requests += 1;
        // Adding a key already stored fails only when the request runs, not when it is made.
        return requests === refused ? this.add(...args) : put.apply(this, args);
      });

      await expect(
        writeRecordsAsIs(store, 'caisse_transit', [asIs('a', 2), asIs('b', 2)]),
      ).rejects.toMatchObject({ name: 'ConstraintError' });

      vi.restoreAllMocks();
      expect(requests).toBe(made);
      expect(await readTable(store, 'caisse_transit')).toEqual(before.records);
      expect(await listSideData(store)).toEqual(before.side);
      expect(await counterData(store)).toEqual(before.counters);
      expect(await groupedCopy(store)).toEqual(before.copy);
    });
  });
});
