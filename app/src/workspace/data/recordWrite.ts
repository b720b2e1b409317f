// The record write and delete of the workspace: through the local store, or on a secondary device as
// changes sent to the owner's device, whose answers are mapped to the workspace's results.

import { currentInstant } from '../../platform/instant';
import type { Clock } from '../../platform/instant';
import { newUuid } from '../../platform/random';
import type { RandomSource } from '../../platform/random';
import { VersionConflictError, deleteRecords, saveRecord } from '../../store';
import type { LocalStore, StoredRecord } from '../../store';
import { MESSAGE_SUPPRESSION_DISTANTE_REFUSEE } from '../rules/messages';
import type {
  ChangementExterne,
  ConflitLocal,
  EcritureEnregistrement,
  ReponseChangementExterne,
  ResultatEcriture,
} from '../types';

export const MESSAGE_CONFLIT = 'Conflit détecté : choisissez la version dans la fenêtre de résolution.';
export const MESSAGE_HORS_LIGNE =
  'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.';
export const MESSAGE_ECRITURE_REFUSEE = "Enregistrement refusé par l'appareil maître.";

export type EnvoiChangement = (changement: ChangementExterne) => Promise<ReponseChangementExterne>;

export interface ResultatSuppression {
  ok: boolean;
  /** Refusal text when not ok. */
  message?: string;
}

/**
 * Saves through the local store. An edit of a record that someone else saved since it was read (a
 * collaborator's change arrived meanwhile) writes nothing: both versions go to `onConflit`.
 */
export function localRecordWrite(
  store: LocalStore,
  utilisateur: string,
  modeFormation: boolean,
  onConflit?: (conflit: ConflitLocal) => void,
): EcritureEnregistrement {
  return async (table, valeurs, baseVersion) => {
    try {
      return {
        ok: true,
        record: await saveRecord(store, table, valeurs, utilisateur, modeFormation, baseVersion),
      };
    } catch (error) {
      if (!(error instanceof VersionConflictError)) throw error;
      const distant = error.stored;
      const local: StoredRecord = {
        ...distant,
        ...valeurs,
        id: distant.id,
        version_enregistrement: baseVersion ?? 1,
      };
      onConflit?.({ id: distant.id, table, local, distant });
      return { ok: false, conflit: true, message: MESSAGE_CONFLIT };
    }
  };
}

function givenText(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** The full record a secondary device sends: the owner's device stores it as built. */
export function buildExternalRecord(
  valeurs: Readonly<Record<string, unknown>>,
  baseVersion: number | undefined,
  clock: Clock,
  random?: RandomSource,
): StoredRecord {
  const now = currentInstant(clock);
  return {
    ...valeurs,
    id: givenText(valeurs.id) ?? newUuid(random),
    op_uuid: givenText(valeurs.op_uuid) ?? newUuid(random),
    version_enregistrement: (baseVersion ?? 0) + 1,
    cree_le: givenText(valeurs.cree_le) ?? now,
    modifie_le: now,
    est_formation: false,
  };
}

export function mapExternalAnswer(answer: ReponseChangementExterne, built: StoredRecord): ResultatEcriture {
  if (answer.conflit) return { ok: false, conflit: true, message: answer.message || MESSAGE_CONFLIT };
  if (answer.horsLigne) return { ok: true, record: built, message: answer.message || MESSAGE_HORS_LIGNE };
  if (answer.ok)
    return {
      ok: true,
      record: answer.record ?? built,
      ...(answer.message ? { message: answer.message } : {}),
    };
  return { ok: false, message: answer.message || MESSAGE_ECRITURE_REFUSEE };
}

export function externalRecordWrite(
  send: EnvoiChangement,
  clock: Clock,
  random?: RandomSource,
): EcritureEnregistrement {
  return async (table, valeurs, baseVersion) => {
    const record = buildExternalRecord(valeurs, baseVersion, clock, random);
    const change: ChangementExterne = {
      type: 'upsert',
      table,
      record,
      ...(baseVersion === undefined ? {} : { base_version: baseVersion }),
    };
    return mapExternalAnswer(await send(change), record);
  };
}

export async function deleteLocal(
  store: LocalStore,
  table: string,
  ids: readonly string[],
  utilisateur: string,
): Promise<ResultatSuppression> {
  await deleteRecords(store, table, ids, utilisateur);
  return { ok: true };
}

/** One change per record, in order; stops at the first refusal (what was sent stays sent). */
export async function deleteExternal(
  send: EnvoiChangement,
  table: string,
  ids: readonly string[],
): Promise<ResultatSuppression> {
  for (const id of ids) {
    const answer = await send({ type: 'delete', table, id });
    if (!answer.ok && !answer.horsLigne) {
      return { ok: false, message: answer.message || MESSAGE_SUPPRESSION_DISTANTE_REFUSEE };
    }
  }
  return { ok: true };
}
