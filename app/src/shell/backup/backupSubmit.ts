// Submitting the backup dialog: the passphrase rule, then the export (payload, sealing, file, hand-off)
// or the import (file, opening, restore), each ending in what the dialog must do next.

import { application } from '../../catalogue';
import { handOffFile } from '../../platform/fileHandOff';
import type { FichierEnOctets, ResultatFichier } from '../../platform/fileHandOff';
import {
  BACKUP_MEDIA_TYPE,
  backupFileBytes,
  backupFileName,
  buildPayload,
  openSealedBackup,
  parseBackupFile,
  restorePayload,
  sealPayload,
} from '../../store';
import type { LocalStore, RestoreResult, SealStep } from '../../store';

export type BackupMode = 'export' | 'import';

export const MIN_PHRASE_LENGTH = 6;
export const PHRASE_TOO_SHORT = 'La phrase secrète doit contenir au moins 6 caractères.';
export const EXPORT_FAILED = 'Échec de la sauvegarde.';
export const IMPORT_FAILED = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';
export const EXPORT_DONE_PREFIX = 'Sauvegarde chiffrée AES-256-GCM créée. ';

export function restoredMessage(result: RestoreResult): string {
  return `Sauvegarde restaurée : ${result.modules} module(s), ${result.fiches} fiche(s).`;
}

/** What the dialog does after a submission. */
export type SubmitOutcome =
  /** Stays open with this error line. */
  | { readonly type: 'erreur'; readonly erreur: string }
  /** Closes and shows this message on the settings screen; a restore also reports what it replaced. */
  | { readonly type: 'terminee'; readonly message: string; readonly restauration?: RestoreResult }
  /** The dialog was closed while the key was derived: nothing was written. */
  | { readonly type: 'abandonnee' };

export interface SubmitContext {
  readonly store: LocalStore;
  /** Closing the dialog aborts: the work stops at the next step and writes nothing. */
  readonly signal?: AbortSignal;
  readonly onStep?: (step: SealStep) => void;
  readonly handOff?: (fichier: FichierEnOctets) => Promise<ResultatFichier>;
}

/** Counted in characters as a person types them, not in UTF-16 units. */
export function phraseLongEnough(phrase: string): boolean {
  return [...phrase].length >= MIN_PHRASE_LENGTH;
}

const ABANDONED: SubmitOutcome = { type: 'abandonnee' };

export async function submitExport(
  context: SubmitContext,
  phrase: string,
  structure: unknown,
): Promise<SubmitOutcome> {
  if (!phraseLongEnough(phrase)) return { type: 'erreur', erreur: PHRASE_TOO_SHORT };
  let fichier: FichierEnOctets;
  try {
    const payload = await buildPayload(context.store, structure);
    const sealed = await sealPayload(payload, phrase, { onStep: context.onStep });
    if (context.signal?.aborted) return ABANDONED;
    fichier = {
      nomFichier: backupFileName(Date.parse(payload.exporte_le)),
      typeMedia: BACKUP_MEDIA_TYPE,
      octets: backupFileBytes(sealed),
      ouvrirApres: false,
    };
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    return { type: 'erreur', erreur: message || EXPORT_FAILED };
  }
  const handOff = context.handOff ?? ((file: FichierEnOctets) => handOffFile(file, application));
  const result = await handOff(fichier);
  return { type: 'terminee', message: result.ok ? EXPORT_DONE_PREFIX + result.message : result.message };
}

export async function submitImport(
  context: SubmitContext,
  phrase: string,
  fichier: Uint8Array | string,
  user: string | undefined,
): Promise<SubmitOutcome> {
  if (!phraseLongEnough(phrase)) return { type: 'erreur', erreur: PHRASE_TOO_SHORT };
  try {
    const payload = await openSealedBackup(parseBackupFile(fichier), phrase, {
      onStep: context.onStep,
    });
    if (context.signal?.aborted) return ABANDONED;
    const restauration = await restorePayload(context.store, payload, user ?? 'proprietaire');
    return { type: 'terminee', message: restoredMessage(restauration), restauration };
  } catch {
    return { type: 'erreur', erreur: IMPORT_FAILED };
  }
}
