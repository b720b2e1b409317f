// What the owner does with the changes pulled from the sharing server. Once pulled, a change exists
// nowhere else, so none is dropped unless it can never be applied: a change that merely fails to apply
// now stays, with every change after it, for the next cycle.

import { isModuleTable } from '../../store';
import type { StoredRecord } from '../../store';

/** The user a change is applied under when it names none. */
export const DEFAULT_AUTHOR = 'collab_wifi';
/** Journal action of a pulled change that can never be applied and is dropped. */
export const REJECTED_ACTION = 'MUTATION_WIFI_REJETEE';
const TARGET_LIMIT = 120;

export type PulledChange =
  | {
      readonly type: 'upsert';
      readonly table: string;
      readonly record: StoredRecord;
      readonly utilisateur: string;
    }
  | { readonly type: 'delete'; readonly table: string; readonly id: string; readonly utilisateur: string };

export type RejectionReason =
  | 'mutation_illisible'
  | 'type_inconnu'
  | 'table_inconnue'
  | 'enregistrement_invalide'
  | 'identifiant_invalide';

export interface RejectedChange {
  readonly motif: RejectionReason;
  readonly utilisateur: string;
  readonly cible: string;
  readonly opUuid: string;
}

export type Reading =
  | { readonly applicable: true; readonly change: PulledChange }
  | { readonly applicable: false; readonly rejet: RejectedChange };

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

/** What a journal entry may say about an outside name: a bounded text. */
function target(parts: readonly string[]): string {
  const joined = parts.filter((part) => part !== '').join(':');
  return (joined === '' ? 'mutation' : joined).slice(0, TARGET_LIMIT);
}

/**
 * Reads one pulled change. It is applicable when it is an upsert of an object with a text `id`, or a
 * delete of a text `id`, into one of the five module tables; anything else can never become applicable.
 */
export function readPulledChange(value: unknown): Reading {
  const source = isObject(value) ? value : {};
  const author = nonEmptyText(source.utilisateur) ? source.utilisateur : DEFAULT_AUTHOR;
  const table = text(source.table);
  const record = source.record;
  const id = source.type !== 'delete' && isObject(record) ? record.id : source.id;
  const reject = (motif: RejectionReason): Reading => ({
    applicable: false,
    rejet: { motif, utilisateur: author, cible: target([table, text(id)]), opUuid: text(source.op_uuid) },
  });

  if (!isObject(value)) return reject('mutation_illisible');
  if (source.type !== 'upsert' && source.type !== 'delete') return reject('type_inconnu');
  if (!isModuleTable(table)) return reject('table_inconnue');
  if (source.type === 'upsert') {
    if (!isObject(record)) return reject('enregistrement_invalide');
    if (!nonEmptyText(record.id)) return reject('identifiant_invalide');
    // The server stamps the record with the change's `op_uuid`; applying it again then writes nothing.
    const opUuid = text(source.op_uuid);
    const stamped = nonEmptyText(record.op_uuid) || opUuid === '' ? record : { ...record, op_uuid: opUuid };
    return {
      applicable: true,
      change: { type: 'upsert', table, record: stamped as StoredRecord, utilisateur: author },
    };
  }
  if (!nonEmptyText(source.id)) return reject('identifiant_invalide');
  return { applicable: true, change: { type: 'delete', table, id: source.id, utilisateur: author } };
}

export interface QueueOutcome {
  /** Changes still to apply, in their order: the one that failed and every one after it. */
  readonly remaining: readonly unknown[];
  readonly applied: number;
  readonly rejected: readonly RejectedChange[];
  /** The failure that stopped the run, if one did. */
  readonly failure?: unknown;
}

/**
 * Applies the queued changes in order. A change that can never apply is set aside for the journal and
 * the run goes on; the first one whose application fails stops the run, so that no later change of the
 * same record is applied before it.
 */
export async function applyQueue(
  queue: readonly unknown[],
  apply: (change: PulledChange) => Promise<void>,
): Promise<QueueOutcome> {
  const rejected: RejectedChange[] = [];
  let applied = 0;
  for (let index = 0; index < queue.length; index += 1) {
    const reading = readPulledChange(queue[index]);
    if (!reading.applicable) {
      rejected.push(reading.rejet);
      continue;
    }
    try {
      await apply(reading.change);
      applied += 1;
    } catch (failure) {
      return { remaining: queue.slice(index), applied, rejected, failure };
    }
  }
  return { remaining: [], applied, rejected };
}

/**
 * Lays queued changes over tables read from the store, as the sharing server does with the changes it
 * has not handed over yet: a snapshot pushed while some wait must not hide them from collaborators.
 */
export function layPulledChanges(
  tables: Readonly<Record<string, readonly StoredRecord[]>>,
  queue: readonly unknown[],
): Record<string, StoredRecord[]> {
  const laid: Record<string, StoredRecord[]> = {};
  for (const [table, records] of Object.entries(tables)) laid[table] = [...records];
  for (const value of queue) {
    const reading = readPulledChange(value);
    if (!reading.applicable) continue;
    const { change } = reading;
    const records = laid[change.table] ?? [];
    if (change.type === 'upsert') {
      const index = records.findIndex((record) => record.id === change.record.id);
      if (index >= 0) records[index] = change.record;
      else records.push(change.record);
      laid[change.table] = records;
    } else {
      laid[change.table] = records.filter((record) => record.id !== change.id);
    }
  }
  return laid;
}
