// The texts of the training screen that are built from the learner's progress.

import type { ModuleDefinition } from '../catalogue';
import { MAX_SCORE, MODULE_COUNT, PASS_MARK } from './progress';

export const DEFAULT_PDF_MESSAGE = 'Titre PDF généré.';
export const DIPLOMA_CARD_TITLE = 'Diplôme officiel KORVEL de fin de formation acquis';
export const DIPLOMA_CARD_LINE = `Tous les ${MODULE_COUNT} modules ont atteint le seuil de ${PASS_MARK}/${MAX_SCORE}.`;

export function screenHeading(nomApplication: string): string {
  return `Formation officielle — ${nomApplication}`;
}

export function progressLine(apprenant: string, reussis: number): string {
  return `Apprenant : ${apprenant} · Progression : ${reussis} module(s) réussi(s) sur ${MODULE_COUNT} (seuil de réussite : ${PASS_MARK}/${MAX_SCORE}).`;
}

export function noteText(note: number | undefined): string {
  return note === undefined ? 'À évaluer' : `${note}/${MAX_SCORE}`;
}

export function moduleCardLine(module: ModuleDefinition, fiches: number, note: number | undefined): string {
  return `Exercice guidé sur « ${module.objetCentral} » · Fiches d'entraînement créées : ${fiches} · Note : ${noteText(note)}`;
}

export function quizHeading(module: ModuleDefinition): string {
  return `Évaluation vérifiée — ${module.nom} (notée sur ${MAX_SCORE})`;
}

export function questionLegend(position: number, enonce: string): string {
  return `Question ${position}/5 — ${enonce}`;
}

export function sheetHeading(diplome: boolean): string {
  return diplome ? 'Diplôme officiel KORVEL' : 'Certificat de réussite KORVEL';
}
