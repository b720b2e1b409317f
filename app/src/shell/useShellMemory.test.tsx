// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { catalogue, today } from '../catalogue';
import { announceOutsideWrites, checkSideData, saveRecord, writeRecordsAsIs } from '../store';
import type { LocalStore } from '../store';
import { holdTable, openFreshStore, storedRecord } from '../store/testing';
import { readDashboardFigures } from './data/moduleCounts';
import { useShellMemory } from './useShellMemory';

const TABLES = catalogue.map((module) => module.table);

/** One import file kept by the store and one put past it, without its side data. */
async function storeWrittenPast(): Promise<LocalStore> {
  const store = await openFreshStore();
  await writeRecordsAsIs(store, 'dossiers_transit', [storedRecord('garde')]);
  await store.db.put('dossiers_transit', storedRecord('brut'));
  return store;
}

async function shellOver(store: LocalStore, beforeShown: () => Promise<unknown> = async () => undefined) {
  const initiaux = await readDashboardFigures(store, catalogue, today());
  await beforeShown();
  return { initiaux, ...renderHook(() => useShellMemory(store, initiaux)) };
}

describe('figures kept by the shell', () => {
  it.each([
    ['before the shell listens', false],
    ['after the first screen', true],
  ])(
    'take in records written past the store once their table is rebuilt, the check ending %s',
    async (_timing, checkHeld) => {
      const store = await storeWrittenPast();
      const release = checkHeld ? holdTable(store, 'dossiers_transit') : async () => undefined;
      const { initiaux, result } = await shellOver(store, () =>
        checkHeld ? Promise.resolve() : checkSideData(store, TABLES),
      );
      expect(initiaux.comptages.module1).toBe(1);
      expect(result.current.comptages.module1).toBe(1);
      await release();
      await waitFor(() => expect(result.current.comptages.module1).toBe(2));
    },
  );

  it('are read again when records are announced as written from outside, not before', async () => {
    const store = await openFreshStore();
    const { result } = await shellOver(store);
    await act(() => checkSideData(store, TABLES));
    await saveRecord(store, 'dossiers_transit', { numero_dossier: 'D-1' }, 'collegue');
    await act(() => Promise.resolve());
    expect(result.current.comptages.module1).toBe(0);

    announceOutsideWrites(store, ['dossiers_transit']);
    await waitFor(() => expect(result.current.comptages.module1).toBe(1));
  });
});
