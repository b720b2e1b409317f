// What the training screen reads each time it opens: the learner's progress and, per module, how many
// training records exist (all learners together).

import type { ModuleDefinition } from '../catalogue';
import { readProgressEntries, readTable, writeProgressEntry } from '../store';
import type { LocalStore } from '../store';
import { learnerProgress } from './progress';
import type { ProgressByModule, ProgressEntry } from './progress';

export interface TrainingScreenData {
  readonly progression: ProgressByModule;
  /** Training records per module `id`. */
  readonly fiches: Readonly<Record<string, number>>;
}

/** Only records flagged exactly true count: the flag is read from the record, never from an index. */
export function countTrainingRecords(records: readonly { readonly est_formation?: unknown }[]): number {
  return records.filter((record) => record.est_formation === true).length;
}

export async function readTrainingScreen(
  store: LocalStore,
  modules: readonly ModuleDefinition[],
  apprenant: string,
): Promise<TrainingScreenData> {
  const [entries, tables] = await Promise.all([
    readProgressEntries(store),
    Promise.all(modules.map((module) => readTable(store, module.table))),
  ]);
  const fiches: Record<string, number> = {};
  modules.forEach((module, index) => {
    fiches[module.id] = countTrainingRecords(tables[index] ?? []);
  });
  return { progression: learnerProgress(entries, apprenant), fiches };
}

export function saveProgress(store: LocalStore, entry: ProgressEntry): Promise<void> {
  return writeProgressEntry(store, entry);
}
