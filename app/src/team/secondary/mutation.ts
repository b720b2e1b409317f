// A change a collaborator's device sends to the owner's sharing server, and the element of its offline
// queue.

import type { StoredRecord } from '../../store';

export type Mutation =
  | {
      readonly op_uuid: string;
      readonly type: 'upsert';
      readonly table: string;
      readonly record: StoredRecord;
      readonly base_version?: number;
      readonly cree_le: string;
    }
  | {
      readonly op_uuid: string;
      readonly type: 'delete';
      readonly table: string;
      readonly id: string;
      readonly cree_le: string;
    };

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const nonEmptyText = (value: unknown): value is string => typeof value === 'string' && value !== '';

/** Whether stored data is a mutation this device can send again; anything else is left out. */
export function isMutation(value: unknown): value is Mutation {
  if (!isObject(value) || !nonEmptyText(value.op_uuid) || !nonEmptyText(value.table)) return false;
  if (typeof value.cree_le !== 'string') return false;
  if (value.type === 'delete') return nonEmptyText(value.id);
  if (value.type !== 'upsert' || !isObject(value.record) || !nonEmptyText(value.record.id)) return false;
  return value.base_version === undefined || Number.isSafeInteger(value.base_version);
}

/** The id of the record a mutation is about. */
export function mutationRecordId(mutation: Mutation): string {
  return mutation.type === 'upsert' ? mutation.record.id : mutation.id;
}
