import { describe, expect, it } from 'vitest';
import { appendEntry, readJournal, verifyChain } from './journal/journal';
import { deleteRecords, saveRecord } from './records/recordWrites';
import { systemClock } from '../platform/instant';
import { manualClock, openFreshStore } from './testing';

describe('overlapping writes', () => {
  it.each([
    ['the real clock', systemClock],
    ['a frozen clock (every entry in the same millisecond)', manualClock(Date.UTC(2026, 10, 29), 0)],
  ])('50 concurrent saves give one unforked chain that verifies intact, with %s', async (_case, clock) => {
    const store = await openFreshStore({ clock });
    const saved = await Promise.all(
      Array.from({ length: 50 }, (_, i) =>
        saveRecord(store, 'dossiers_transit', { numero_dossier: `D-${i}` }, 'awa'),
      ),
    );

    const entries = await readJournal(store);
    expect(entries).toHaveLength(50);
    expect(new Set(entries.map((entry) => entry.hash_precedent)).size).toBe(50);
    expect(new Set(entries.map((entry) => entry.cible))).toEqual(
      new Set(saved.map((record) => `dossiers_transit:${record.id}`)),
    );
    expect(await verifyChain(store)).toEqual({ intact: true, total: 50 });
  });

  it('serialises saves, deletions and standalone appends together', async () => {
    const store = await openFreshStore({ clock: manualClock(Date.UTC(2026, 10, 29), 0) });
    await Promise.all(
      Array.from({ length: 20 }, (_, i) => [
        saveRecord(store, 'caisse_transit', { id: `c${i}` }, 'awa'),
        appendEntry(store, {
          utilisateur: 'awa',
          action: 'MAJ_PARAMETRES',
          cible: 'structure',
          details: `${i}`,
        }),
        deleteRecords(store, 'caisse_transit', [`c${i}`], 'ben'),
      ]).flat(),
    );
    expect(await verifyChain(store)).toEqual({ intact: true, total: 60 });
  });
});
