// What an answer of the mutate route means for the change that was sent.

import type { StoredRecord } from '../../store';
import { textOf } from './wifiApi';
import type { WifiReply } from './wifiApi';

export const MESSAGE_SESSION_TERMINEE = 'Session révoquée ou expirée.';
export const MESSAGE_REFUS_ROLE = 'Action refusée pour votre rôle.';
export const MESSAGE_REFUS = "Action refusée par l'appareil maître.";

export type MutateOutcome =
  /** Not received: kept to be sent again. */
  | { readonly issue: 'non-recu' }
  /** The session is over: the device goes back to the join screen with this message. */
  | { readonly issue: 'session'; readonly message: string }
  | { readonly issue: 'conflit'; readonly current: StoredRecord }
  | { readonly issue: 'accepte'; readonly record?: StoredRecord }
  | { readonly issue: 'refuse'; readonly message: string };

function recordIn(value: unknown): StoredRecord | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as StoredRecord)
    : undefined;
}

/**
 * A network failure, and any answer where the server says it could not take the change (5xx: its disk
 * is full, it is overloaded), leave the change to be sent again: the server's idempotence on `op_uuid`
 * makes a second sending harmless, and dropping it would lose the collaborator's work.
 */
export function mutateOutcome(reply: WifiReply, type: 'upsert' | 'delete'): MutateOutcome {
  if (reply.reseau || reply.status >= 500) return { issue: 'non-recu' };
  const erreur = textOf(reply.body, 'erreur');
  if (reply.status === 401) return { issue: 'session', message: erreur || MESSAGE_SESSION_TERMINEE };
  const current = recordIn(reply.body.current);
  if (reply.status === 409 && type === 'upsert' && current) return { issue: 'conflit', current };
  if (reply.status >= 200 && reply.status < 300 && reply.body.ok === true) {
    const record = recordIn(reply.body.record);
    return record ? { issue: 'accepte', record } : { issue: 'accepte' };
  }
  return { issue: 'refuse', message: erreur || (reply.status === 403 ? MESSAGE_REFUS_ROLE : MESSAGE_REFUS) };
}
