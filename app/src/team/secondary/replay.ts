// Sending the offline queue again, in order, once the owner's device answers.

import type { Conflit } from '../conflicts';
import { mutateOutcome } from './mutateAnswer';
import type { Mutation } from './mutation';
import type { WifiReply } from './wifiApi';

export interface ReplayResult {
  /** What stays queued, in order. */
  readonly reste: Mutation[];
  readonly conflits: Conflit[];
  /** A change was not received: the device is offline and what follows it was not sent. */
  readonly interrompu: boolean;
  /** The session ended (401) with this message; the queue was left as it was. */
  readonly sessionTerminee?: string;
}

export async function replayQueue(
  queue: readonly Mutation[],
  send: (mutation: Mutation) => Promise<WifiReply>,
): Promise<ReplayResult> {
  const conflits: Conflit[] = [];
  for (let index = 0; index < queue.length; index += 1) {
    const mutation = queue[index]!;
    const outcome = mutateOutcome(await send(mutation), mutation.type);
    if (outcome.issue === 'session') {
      return { reste: [...queue], conflits: [], interrompu: true, sessionTerminee: outcome.message };
    }
    if (outcome.issue === 'non-recu') return { reste: queue.slice(index), conflits, interrompu: true };
    if (outcome.issue === 'conflit' && mutation.type === 'upsert') {
      conflits.push({
        id: mutation.record.id,
        table: mutation.table,
        local: mutation.record,
        distant: outcome.current,
        source: 'wifi',
      });
    }
  }
  return { reste: [], conflits, interrompu: false };
}
