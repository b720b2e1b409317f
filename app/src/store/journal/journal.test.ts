import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import type { LocalStore } from '../database';
import { manualClock, openFreshStore } from '../testing';
import type { JournalEntry } from '../types';
import { GENESIS_HASH } from './chain';
import { appendEntry, latestEntries, readJournal, verifyChain } from './journal';

const T0 = Date.UTC(2026, 10, 29, 8, 0, 0, 0);

async function journalOf(size: number, stepMs = 1000): Promise<LocalStore> {
  const store = await openFreshStore({ clock: manualClock(T0, stepMs) });
  for (let i = 0; i < size; i += 1) {
    await appendEntry(store, {
      utilisateur: 'awa',
      action: 'CREATION',
      cible: `dossiers_transit:r${i}`,
      details: 'version=1',
    });
  }
  return store;
}

async function rewrite(store: LocalStore, entry: JournalEntry): Promise<void> {
  await store.db.put('journal', entry);
}

describe('append entry', () => {
  it('chains the first entry to 64 zeros and each next one to the last entry', async () => {
    const store = await journalOf(3);
    const [first, second, third] = await readJournal(store);
    expect(first!.hash_precedent).toBe(GENESIS_HASH);
    expect(second!.hash_precedent).toBe(first!.hash_courant);
    expect(third!.hash_precedent).toBe(second!.hash_courant);
    expect(first!.horodatage).toBe('2026-11-29T08:00:00.000Z');
    expect(first!.hash_courant).toMatch(/^[0-9a-f]{64}$/);
  });

  it('produces a chain that node:crypto recomputes from "prev|horodatage|utilisateur|action|cible|details"', async () => {
    const store = await openFreshStore({ clock: manualClock(T0, 0) });
    const inputs = [
      {
        utilisateur: 'proprietaire',
        action: 'INITIALISATION',
        cible: 'appareil_maitre',
        details: 'Transit Étoile',
      },
      {
        utilisateur: 'awa',
        action: 'MAJ_PARAMETRES',
        cible: 'structure',
        details: 'Cabinet « Quai » — l’Export',
      },
      { utilisateur: 'collab_wifi', action: 'SUPPRESSION_GROUPEE', cible: 'caisse_transit', details: 'nb=2' },
    ];
    for (const input of inputs) await appendEntry(store, input);

    const stored = (await store.db.getAll('journal')) as JournalEntry[];
    stored.sort((a, b) =>
      a.horodatage !== b.horodatage ? (a.horodatage < b.horodatage ? -1 : 1) : a.id < b.id ? -1 : 1,
    );
    let previous = '0'.repeat(64);
    for (const entry of stored) {
      const text = [
        previous,
        entry.horodatage,
        entry.utilisateur,
        entry.action,
        entry.cible,
        entry.details,
      ].join('|');
      expect(entry.hash_precedent).toBe(previous);
      expect(entry.hash_courant).toBe(createHash('sha256').update(text, 'utf8').digest('hex'));
      previous = entry.hash_courant;
    }
    expect(stored.map((entry) => entry.action)).toEqual(inputs.map((input) => input.action));
  });

  it('keeps same-millisecond entries in the order they were chained', async () => {
    const store = await openFreshStore({ clock: manualClock(T0, 0) });
    await Promise.all(
      Array.from({ length: 40 }, (_, i) =>
        appendEntry(store, { utilisateur: 'awa', action: 'CREATION', cible: `t:${i}`, details: 'version=1' }),
      ),
    );
    const entries = await readJournal(store);
    expect(new Set(entries.map((entry) => entry.horodatage)).size).toBe(1);
    expect(await verifyChain(store)).toEqual({ intact: true, total: 40 });
  });
});

describe('verify chain', () => {
  it('finds an empty journal intact with a total of 0', async () => {
    expect(await verifyChain(await journalOf(0))).toEqual({ intact: true, total: 0 });
  });

  const fields = [
    'horodatage',
    'utilisateur',
    'action',
    'cible',
    'details',
    'hash_precedent',
    'hash_courant',
  ] as const;
  it.each(fields.flatMap((field) => [0, 3, 5].map((k) => [field, k] as const)))(
    'reports index k when one character of %s of entry %i changes',
    async (field, k) => {
      const store = await journalOf(6);
      const entry = (await readJournal(store))[k]!;
      const value = entry[field];
      // The last character of an instant is "Z", of the others a letter or digit: swap it for another.
      const position = field === 'horodatage' ? value.length - 2 : value.length - 1;
      const swapped = value[position] === '1' ? '2' : '1';
      await rewrite(store, {
        ...entry,
        [field]: value.slice(0, position) + swapped + value.slice(position + 1),
      });
      expect(await verifyChain(store)).toEqual({ intact: false, total: 6, anomalieIndex: k });
    },
  );

  it.each([0, 2, 4])('reports index %i when entry %i (not the last) is removed', async (k) => {
    const store = await journalOf(6);
    await store.db.delete('journal', (await readJournal(store))[k]!.id);
    expect(await verifyChain(store)).toEqual({ intact: false, total: 5, anomalieIndex: k });
  });

  it('does not notice the removal of the last entry', async () => {
    const store = await journalOf(6);
    await store.db.delete('journal', (await readJournal(store))[5]!.id);
    expect(await verifyChain(store)).toEqual({ intact: true, total: 5 });
  });

  it('reports an entry appended after the clock was set back, at its sorted position', async () => {
    const clock = manualClock(T0, 1000);
    const store = await openFreshStore({ clock });
    for (let i = 0; i < 5; i += 1)
      await appendEntry(store, { utilisateur: 'a', action: 'X', cible: 'c', details: `${i}` });
    clock.set(T0 + 2500);
    const late = await appendEntry(store, { utilisateur: 'a', action: 'X', cible: 'c', details: 'late' });

    const entries = await readJournal(store);
    expect(entries.findIndex((entry) => entry.id === late.id)).toBe(3);
    expect(late.hash_precedent).toBe(entries[5]!.hash_courant);
    expect(await verifyChain(store)).toEqual({ intact: false, total: 6, anomalieIndex: 3 });
  });
});

describe('latest entries', () => {
  it('lists the 80 newest, newest first, while verification counts them all', async () => {
    const store = await journalOf(85, 1);
    const journal = await readJournal(store);
    const latest = await latestEntries(store, 80);
    expect(latest.map((entry) => entry.id)).toEqual(
      journal
        .slice(-80)
        .reverse()
        .map((entry) => entry.id),
    );
    expect(await verifyChain(store)).toEqual({ intact: true, total: 85 });
  });

  it('follows journal order, not writing order, and breaks instant ties by id', async () => {
    const clock = manualClock(T0, 0);
    const store = await openFreshStore({ clock });
    for (const details of ['a', 'b', 'c'])
      await appendEntry(store, { utilisateur: 'u', action: 'X', cible: 'c', details });
    clock.set(T0 - 60_000);
    await appendEntry(store, { utilisateur: 'u', action: 'X', cible: 'c', details: 'set back' });

    const latest = await latestEntries(store, 10);
    expect(latest.map((entry) => entry.details)).toEqual(['c', 'b', 'a', 'set back']);
    expect(latest.map((entry) => entry.id)).toEqual(
      (await readJournal(store)).reverse().map((entry) => entry.id),
    );
  });

  it.each([0, -3])('gives nothing for a count of %i', async (count) => {
    expect(await latestEntries(await journalOf(3), count)).toEqual([]);
  });
});
