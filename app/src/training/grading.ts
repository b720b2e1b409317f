// Grading one evaluation: this attempt's score, and the stored progress it leads to. The best score is
// kept, the reference is fixed at the first attempt and the dates at the first pass.

import { dateTextOf } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';
import { MAX_SCORE, PASS_MARK, POINTS_PER_ANSWER, isPassed, progressId, stateOf } from './progress';
import type { ModuleProgress, ProgressEntry } from './progress';
import { QUESTION_COUNT } from './questions';
import type { Question } from './questions';

export const MISSING_ANSWERS_MESSAGE =
  "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.";

/** Chosen answer per question `id`, as a position in its options. */
export type Answers = Readonly<Record<string, number>>;

export interface Attempt {
  readonly module: ModuleDefinition;
  readonly apprenant: string;
  readonly questions: readonly Question[];
  readonly reponses: Answers;
  /** What was stored for this learner and module before, if anything. */
  readonly precedent: ModuleProgress | undefined;
  readonly codeCourt: string;
  readonly maintenant: Date;
}

export type Grading =
  | { readonly complete: false; readonly message: string }
  | {
      readonly complete: true;
      readonly bonnes: number;
      /** This attempt's score, which the message reports. */
      readonly score: number;
      /** The entry to store, holding the best score so far. */
      readonly entree: ProgressEntry;
      readonly message: string;
    };

/** Last four digits of the instant in milliseconds: what tells two references of one module apart. */
export function lastFourDigits(instant: Date): string {
  return String(instant.getTime()).slice(-4);
}

export function newCertificateReference(codeCourt: string, moduleId: string, instant: Date): string {
  return `CERT-${codeCourt}-${moduleId.toUpperCase()}-${lastFourDigits(instant)}`;
}

export function attemptMessage(module: ModuleDefinition, score: number, bonnes: number): string {
  if (score >= PASS_MARK) {
    return `Évaluation réussie pour « ${module.nom} » : ${score}/${MAX_SCORE} (${bonnes}/${QUESTION_COUNT} bonnes réponses). Certificat officiel débloqué !`;
  }
  return `Note obtenue : ${score}/${MAX_SCORE} (${bonnes}/${QUESTION_COUNT}). Le seuil requis est de ${PASS_MARK}/${MAX_SCORE} — relisez le guide et réessayez.`;
}

export function gradeAttempt(attempt: Attempt): Grading {
  const { module, questions, reponses, precedent, maintenant } = attempt;
  if (questions.some((question) => reponses[question.id] === undefined)) {
    return { complete: false, message: MISSING_ANSWERS_MESSAGE };
  }
  const bonnes = questions.filter((question) => reponses[question.id] === question.bonneIndex).length;
  const score = POINTS_PER_ANSWER * bonnes;
  const note = Math.max(precedent?.note ?? 0, score);
  const today = dateTextOf(maintenant);
  const dateReussite = precedent?.date_reussite ?? (isPassed(note) ? today : undefined);
  const dateDelivrance = precedent?.date_delivrance ?? (isPassed(note) ? today : undefined);
  const entree: ProgressEntry = {
    id: progressId(attempt.apprenant, module.id),
    apprenant_id: attempt.apprenant,
    module_id: module.id,
    etat: stateOf(note),
    note,
    ...(dateReussite === undefined ? {} : { date_reussite: dateReussite }),
    ...(dateDelivrance === undefined ? {} : { date_delivrance: dateDelivrance }),
    reference: precedent?.reference ?? newCertificateReference(attempt.codeCourt, module.id, maintenant),
  };
  return { complete: true, bonnes, score, entree, message: attemptMessage(module, score, bonnes) };
}
