// A sharing host for tests of the owner's exchange cycle: no server, pulls handed out from a list.

import { vi } from 'vitest';
import type { ReleveMutationsWifi, StatutServeurWifi } from '../../platform/host';
import type { SharingHost } from './ownerSharing';

export const RUNNING: StatutServeurWifi = {
  actif: true,
  ip: '127.0.0.1',
  port: 47820,
  url_base: 'http://127.0.0.1:47820',
  sessions: [],
  revision: 3,
};

export function emptyPull(extra: Partial<ReleveMutationsWifi> = {}): ReleveMutationsWifi {
  return { mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 4, ...extra };
}

/** A host whose pulls hand out the queued answers in turn, then empty ones; records every push. */
export function fakeHost(pulls: ReleveMutationsWifi[] = []) {
  const pushed: Record<string, unknown>[] = [];
  let last = emptyPull();
  const host: SharingHost & { pushed: typeof pushed; pullCount: number } = {
    pushed,
    pullCount: 0,
    demarrerServeurWifi: vi.fn(async () => RUNNING),
    arreterServeurWifi: vi.fn(async () => undefined),
    etatServeurWifi: vi.fn(async () => RUNNING),
    majSnapshotWifi: vi.fn(async (json: string) => {
      pushed.push(JSON.parse(json) as Record<string, unknown>);
      return { ok: true, revision: 9 };
    }),
    tirerMutationsWifi: vi.fn(async () => {
      host.pullCount += 1;
      // Like the server, a pull with nothing new still reports the sessions of the last one.
      const pull = pulls.shift() ?? emptyPull({ sessions: last.sessions, revision: last.revision });
      last = pull;
      return pull;
    }),
    revoquerSessionWifi: vi.fn(async () => undefined),
  };
  return host;
}
