// Test support: a sharing server in memory that answers the collaborator's routes the way the owner's
// device does (versions, 409, roles), and can be taken off the network; a snapshot worker run in the
// test's own thread.

import type { StoredRecord } from '../../store';
import type { SnapshotWorkerLike } from './snapshotWorkerClient';
import { SnapshotService } from './snapshotWorkerService';
import type { PageMessage, SnapshotAnswer, WorkerMessage } from './snapshotWorkerService';
import type { WifiApi, WifiReply } from './wifiApi';

export interface FakeServerOptions {
  readonly role?: string;
  readonly tables?: Record<string, StoredRecord[]>;
}

export interface FakeServer {
  readonly api: WifiApi;
  /** Every mutation body received, accepted or not, in order. */
  readonly received: Record<string, unknown>[];
  readonly tables: Record<string, StoredRecord[]>;
  /** Requests fail as if the Wi-Fi dropped. */
  offline: boolean;
  /** Answers with this status instead of handling mutations. */
  mutateStatus?: number;
  /** The session is refused with this message. */
  revoked?: string;
  snapshotCalls: number;
  etag: string;
  /** The signed-in account of each token; any other token is Awa's. */
  readonly comptes: Record<string, Record<string, unknown>>;
  /** Changes the owner's copy as the owner would, raising the version. */
  ownerSaves(table: string, record: StoredRecord): void;
}

const reply = (status: number, body: Record<string, unknown>, etag?: string): WifiReply => ({
  reseau: false,
  status,
  body,
  ...(etag ? { etag } : {}),
});

export function fakeServer({ role = 'gestionnaire', tables = {} }: FakeServerOptions = {}): FakeServer {
  let revision = 1;
  const applied = new Set<string>();
  const server: FakeServer = {
    received: [],
    tables,
    offline: false,
    snapshotCalls: 0,
    etag: '"r1"',
    comptes: {},
    ownerSaves(table, record) {
      const rows = (server.tables[table] ??= []);
      const at = rows.findIndex((row) => row.id === record.id);
      if (at < 0) rows.unshift(record);
      else rows[at] = record;
      revision += 1;
      server.etag = `"r${revision}"`;
    },
    api: {
      info: async () => ({ reply: reply(200, { ok: true, mode_principal: true }), json: true }),
      salt: async () => reply(200, { ok: true, sel_hex: '00', a_mot_de_passe: true, premier_acces: false }),
      rejoindre: async () => reply(404, { ok: false, erreur: 'introuvable' }),
      login: async () => reply(401, { ok: false, erreur: 'refusé' }),
      logout: async () => reply(200, { ok: true }),
      async snapshot(token, etag) {
        server.snapshotCalls += 1;
        if (server.offline) return { reseau: true };
        if (server.revoked) return reply(401, { ok: false, erreur: server.revoked });
        if (etag === server.etag) return reply(304, {});
        const compte = server.comptes[token] ?? {
          id: 'c1',
          identifiant: 'awa',
          nom_complet: 'Awa Diallo',
          role,
          actif: true,
        };
        return reply(200, { ok: true, revision, compte, structure: {}, tables: server.tables }, server.etag);
      },
      async mutate(_token, body) {
        if (server.offline) return { reseau: true };
        server.received.push({ ...body });
        if (server.revoked) return reply(401, { ok: false, erreur: server.revoked });
        if (server.mutateStatus) return reply(server.mutateStatus, { ok: false, erreur: 'indisponible' });
        const opUuid = body.op_uuid as string;
        if (applied.has(opUuid)) return reply(200, { ok: true, idempotent: true, revision });
        const table = body.table as string;
        const rows = (server.tables[table] ??= []);
        if (body.type === 'delete') {
          if (role !== 'gestionnaire')
            return reply(403, {
              ok: false,
              erreur: 'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.',
            });
          server.tables[table] = rows.filter((row) => row.id !== body.id);
        } else {
          const record = body.record as StoredRecord;
          const existing = rows.find((row) => row.id === record.id);
          const current = existing?.version_enregistrement ?? 0;
          const base = body.base_version as number | undefined;
          if (existing && base !== undefined && body.force !== true && base < current) {
            return reply(409, { ok: false, conflit: true, erreur: 'Conflit de version', current: existing });
          }
          const stored = {
            ...record,
            op_uuid: opUuid,
            version_enregistrement: Math.max(current, base ?? 0) + 1,
          };
          server.ownerSaves(table, stored);
          applied.add(opUuid);
          return reply(200, { ok: true, record: stored, revision });
        }
        applied.add(opUuid);
        revision += 1;
        server.etag = `"r${revision}"`;
        return reply(200, { ok: true, revision });
      },
    },
  };
  return server;
}

export function record(id: string, version: number, fields: Record<string, unknown> = {}): StoredRecord {
  return {
    id,
    op_uuid: `op-${id}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-12-01T08:00:00.000Z',
    modifie_le: '2026-12-01T08:00:00.000Z',
    est_formation: false,
    ...fields,
  };
}

/** A stand-in for the page's worker: what the page posts goes to `receive`; terminating it is noted. */
export function workerDouble(
  receive: (message: PageMessage) => void,
  onTerminate: () => void = () => undefined,
): SnapshotWorkerLike & { terminated: boolean } {
  const worker: SnapshotWorkerLike & { terminated: boolean } = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    terminated: false,
    postMessage: receive,
    terminate: () => {
      worker.terminated = true;
      onTerminate();
    },
  };
  return worker;
}

/**
 * The snapshot worker's service run in this thread over `api`, as the real one runs in its own. Every
 * message the page sends it and it posts is kept for the test to read (`answers`: its answers alone);
 * terminating it stops its timer.
 */
export function inThreadWorker(api: WifiApi) {
  const answers: SnapshotAnswer[] = [];
  const posted: WorkerMessage[] = [];
  const received: PageMessage[] = [];
  const worker = workerDouble(
    (message) => {
      received.push(message);
      service.receive(message);
    },
    () => service.receive({ kind: 'needs', token: '', online: true, mode: 'off', basis: 0, seen: 0 }),
  );
  const service = new SnapshotService(api, (data) => {
    if (worker.terminated) return;
    posted.push(data);
    if (data.kind === 'answer') answers.push(data);
    worker.onmessage?.({ data } as MessageEvent<WorkerMessage>);
  });
  return { worker, answers, posted, received };
}
