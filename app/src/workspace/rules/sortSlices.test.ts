import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import type { SortDirection } from '../../catalogue';
import { mergeRuns } from './mergeSort';
import { sortRecords, sortRecordsInSlices } from './sort';

const module1 = findModule('module1');

// Few distinct values, so that most records tie and the order among them shows.
const VALUES: Record<string, readonly unknown[]> = {
  date_arrivee: ['05/12/2026', '27/11/2026', '2026-12-05', '', undefined, 'inconnue'],
  importateur: ['Étoile', 'etoile', 'Zoé', 'zoe', '', undefined, 10, 'Œuvre'],
  valeur_caf: [0, 1_000, '1000', '', undefined, 250.5, -3],
};

function records(count: number) {
  return Array.from({ length: count }, (_unused, index) => ({
    id: `r-${index}`,
    date_arrivee: VALUES.date_arrivee![(index * 7) % 6],
    importateur: VALUES.importateur![(index * 5) % 8],
    valeur_caf: VALUES.valeur_caf![(index * 3) % 7],
  }));
}

const ids = (rows: readonly { id: string }[]) => rows.map((row) => row.id);

describe('sorting in slices', () => {
  it.each([
    ['date_arrivee', 'desc'],
    ['date_arrivee', 'asc'],
    ['importateur', 'asc'],
    ['importateur', 'desc'],
    ['valeur_caf', 'asc'],
    ['valeur_caf', 'desc'],
  ] as const)('%s %s gives the order of one sort, ties kept in list order', async (colonne, sens) => {
    const rows = records(1_003);
    let pauses = 0;
    const pause = async () => {
      pauses += 1;
    };
    const sliced = await sortRecordsInSlices(module1, rows, colonne, sens as SortDirection, 64, pause);
    expect(ids(sliced)).toEqual(ids(sortRecords(module1, rows, colonne, sens)));
    // 16 slices, then four rounds of merging.
    expect(pauses).toBe(15 + 4);
  });

  it('a list holding a value that is not a number is sorted at once, as one sort does it', async () => {
    const rows = records(300).map((row, index) => (index === 150 ? { ...row, valeur_caf: 'abc' } : row));
    const sliced = await sortRecordsInSlices(module1, rows, 'valeur_caf', 'asc', 64, async () => {});
    expect(ids(sliced)).toEqual(ids(sortRecords(module1, rows, 'valeur_caf', 'asc')));
  });

  it('merging keeps the earlier run first among equals, whatever the number of runs', async () => {
    const byFirst = (a: string, b: string) => a.charCodeAt(0) - b.charCodeAt(0);
    for (const count of [0, 1, 2, 3, 5]) {
      const runs = Array.from({ length: count }, (_unused, run) => [`a${run}`, `b${run}`, `c${run}`]);
      const merged = await mergeRuns(runs, byFirst, async () => {});
      expect(merged).toEqual([...runs.flat()].sort(byFirst));
    }
  });
});
