// Progress of one learner per module, as kept in the `formation` store: the best score, the dates of
// the first pass and the certificate reference fixed at the first attempt.

export const PASS_MARK = 14;
export const MAX_SCORE = 20;
export const POINTS_PER_ANSWER = 4;
export const MODULE_COUNT = 5;

export type ProgressState = 'reussi' | 'en_cours';

/** One entry of the `formation` store. */
export interface ProgressEntry {
  readonly id: string;
  readonly apprenant_id: string;
  readonly module_id: string;
  readonly etat: ProgressState;
  readonly note: number;
  readonly date_reussite?: string;
  readonly date_delivrance?: string;
  readonly reference: string;
}

/** What the training screen knows of one module for the learner; every part may be missing. */
export interface ModuleProgress {
  readonly note?: number;
  readonly date_reussite?: string;
  readonly date_delivrance?: string;
  readonly reference?: string;
}

export type ProgressByModule = Readonly<Record<string, ModuleProgress>>;

/** Learners are told apart by their full name only, so two accounts of one name share progress. */
export function progressId(apprenant: string, moduleId: string): string {
  return `${apprenant}::${moduleId}`;
}

export function isPassed(note: number | undefined): boolean {
  return note !== undefined && note >= PASS_MARK;
}

export function stateOf(note: number): ProgressState {
  return isPassed(note) ? 'reussi' : 'en_cours';
}

function textOf(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function numberOf(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/**
 * The learner's progress per module from the whole `formation` store. Entries of other learners and
 * entries without a textual module are ignored; a field of the wrong type counts as missing.
 */
export function learnerProgress(entries: readonly unknown[], apprenant: string): ProgressByModule {
  const progress: Record<string, ModuleProgress> = {};
  for (const entry of entries) {
    if (typeof entry !== 'object' || entry === null) continue;
    const fields = entry as Readonly<Record<string, unknown>>;
    if (String(fields.apprenant_id) !== apprenant || typeof fields.module_id !== 'string') continue;
    const note = numberOf(fields.note);
    const dateReussite = textOf(fields.date_reussite);
    const dateDelivrance = textOf(fields.date_delivrance);
    const reference = textOf(fields.reference);
    progress[fields.module_id] = {
      ...(note === undefined ? {} : { note }),
      ...(dateReussite === undefined ? {} : { date_reussite: dateReussite }),
      ...(dateDelivrance === undefined ? {} : { date_delivrance: dateDelivrance }),
      ...(reference === undefined ? {} : { reference }),
    };
  }
  return progress;
}

export function passedCount(progress: ProgressByModule, moduleIds: readonly string[]): number {
  return moduleIds.filter((id) => isPassed(progress[id]?.note)).length;
}

export type Badge = {
  readonly texte: 'À commencer' | 'Réussi' | 'À reprendre';
  readonly ton: 'vert' | 'orange';
};

export function badgeOf(note: number | undefined): Badge {
  if (note === undefined) return { texte: 'À commencer', ton: 'orange' };
  return isPassed(note) ? { texte: 'Réussi', ton: 'vert' } : { texte: 'À reprendre', ton: 'orange' };
}
