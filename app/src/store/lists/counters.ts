// How many records each module table holds, per training flag and sample flag: one small entry per
// table in the `compteurs_listes` store, beside the records and never inside them, changed in the same
// transactions as the records, so that a count is one read instead of a pass over an index.

import type { Flag } from './listEntries';

export const COUNTER_STORE = 'compteurs_listes';

/** Records by training flag, then by sample flag: `[formation][exemple]`. */
export type FlagCounts = [[number, number], [number, number]];

export interface CounterEntry {
  readonly table: string;
  readonly nombres: FlagCounts;
}

export const COUNTER_STORE_LAYOUT = { name: COUNTER_STORE, keyPath: 'table' } as const;

export function emptyCounts(): FlagCounts {
  return [
    [0, 0],
    [0, 0],
  ];
}

function isCount(value: unknown): value is number {
  return Number.isSafeInteger(value) && (value as number) >= 0;
}

/** The counts of a stored entry; a missing or damaged one counts nothing, which the table check repairs. */
export function countsOf(entry: unknown): FlagCounts {
  const nombres = (entry as Partial<CounterEntry> | undefined)?.nombres;
  const counts = emptyCounts();
  if (!Array.isArray(nombres)) return counts;
  for (const formation of [0, 1] as const) {
    const row: unknown = nombres[formation];
    if (!Array.isArray(row)) return emptyCounts();
    for (const exemple of [0, 1] as const) {
      const value: unknown = row[exemple];
      if (!isCount(value)) return emptyCounts();
      counts[formation][exemple] = value;
    }
  }
  return counts;
}

/** Records of one training flag, and samples among them. */
export function modeCounts(counts: FlagCounts, formation: Flag): { total: number; exemples: number } {
  const [reels, exemples] = counts[formation];
  return { total: reels + exemples, exemples };
}

export function totalCount(counts: FlagCounts): number {
  return counts[0][0] + counts[0][1] + counts[1][0] + counts[1][1];
}
