import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../../platform/memoryStorage';
import { SecondaryDevice } from './secondaryDevice';
import { snapshotWorkerClient } from './snapshotWorkerClient';
import { decodeTables } from './copyDiff';
import { SnapshotAnswerer, serveSnapshots } from './snapshotWorkerService';
import type {
  PageMessage,
  SnapshotAnswer,
  SnapshotQuestion,
  SnapshotRequest,
  SnapshotServiceScope,
  WorkerMessage,
} from './snapshotWorkerService';
import { fakeServer, inThreadWorker, record, workerDouble } from './testing';
import { wifiApi } from './wifiApi';
import type { WifiApi, WifiReply } from './wifiApi';

const TABLE = 'repertoire_transit';

function jsonResponse(status: number, body: unknown, etag?: string): Response {
  const headers = new Headers({ 'content-type': 'application/json' });
  if (etag) headers.set('etag', etag);
  return new Response(status === 304 ? null : JSON.stringify(body), { status, headers });
}

const fullSnapshot = {
  ok: true,
  revision: 12,
  structure: { nomOrganisme: 'Transit du Port' },
  compte: { id: 'c1', identifiant: 'awa' },
  tables: { [TABLE]: [record('a', 1)] },
  tombstones: [{ table: TABLE, id: 'z', deleted_at: '2026-12-01T08:00:00.000Z', deleted_by: 'awa' }],
};
const changeList = {
  ok: true,
  changements: true,
  depuis: '"run-3"',
  etag: '"run-4"',
  revision: 13,
  compte: { id: 'c1' },
  tables_maj: { [TABLE]: [record('a', 2)] },
  tables_supprimes: { [TABLE]: ['b'] },
  tombstones_maj: [],
  tombstones_supprimes: [],
};

describe('the snapshot worker answers the page', () => {
  const cases: {
    name: string;
    answer: () => Response | Promise<Response>;
    etag?: string;
    expected: WifiReply;
    /** The import table the page gets back from a full snapshot. */
    tables?: unknown[];
  }[] = [
    {
      name: 'a 304 as the status and tag alone',
      answer: () => jsonResponse(304, undefined, '"run-3"'),
      etag: '"run-3"',
      expected: { reseau: false, status: 304, body: {}, etag: '"run-3"' },
    },
    {
      name: 'a full snapshot without its tombstones and revision',
      answer: () => jsonResponse(200, fullSnapshot, '"run-3"'),
      expected: {
        reseau: false,
        status: 200,
        etag: '"run-3"',
        body: { ok: true, structure: fullSnapshot.structure, compte: fullSnapshot.compte },
      },
      tables: fullSnapshot.tables[TABLE],
    },
    {
      name: 'a change list with where it starts and leads',
      answer: () => jsonResponse(200, changeList, '"run-4"'),
      etag: '"run-3"',
      expected: {
        reseau: false,
        status: 200,
        etag: '"run-4"',
        body: {
          ok: true,
          changements: true,
          depuis: '"run-3"',
          etag: '"run-4"',
          compte: changeList.compte,
          tables_maj: changeList.tables_maj,
          tables_supprimes: changeList.tables_supprimes,
        },
      },
    },
    {
      name: "a refusal with the server's message",
      answer: () => jsonResponse(401, { ok: false, erreur: 'Session révoquée.' }),
      expected: { reseau: false, status: 401, body: { ok: false, erreur: 'Session révoquée.' } },
    },
    {
      name: 'a network failure as no answer',
      answer: () => Promise.reject(new TypeError('Failed to fetch')),
      expected: { reseau: true },
    },
  ];

  it.each(cases)('$name', async ({ answer, etag, expected, tables }) => {
    const sent: RequestInit[] = [];
    const api = wifiApi({
      fetcher: async (_url, init) => {
        sent.push(init);
        return answer();
      },
    });
    const request: SnapshotRequest = { token: 'jeton', ...(etag ? { etag } : {}), basis: 0 };
    const answered = await new SnapshotAnswerer(api).answer(request);
    expect(answered.reply).toEqual(expected);
    if (tables) {
      expect(answered.copie?.basis).toBe(0);
      expect(decodeTables({}, answered.copie!.tables)?.[TABLE]).toEqual(tables);
    } else {
      expect(answered.copie).toBeUndefined();
    }
    const headers = sent[0]?.headers as Record<string, string>;
    expect(headers.authorization).toBe('Bearer jeton');
    expect(headers['if-none-match']).toBe(etag);
    expect(sent[0]?.cache).toBe('no-store');
  });

  it('asks one question at a time, in the order they came, each answered under its own id', async () => {
    const release: Record<string, () => void> = {};
    const api: WifiApi = {
      ...fakeServer().api,
      snapshot: (token) =>
        new Promise((resolve) => {
          release[token] = () => resolve({ reseau: false, status: 304, body: {}, etag: `"${token}"` });
        }),
    };
    const posted: WorkerMessage[] = [];
    const scope: SnapshotServiceScope = { onmessage: null, postMessage: (answer) => posted.push(answer) };
    serveSnapshots(scope, api);
    const ask = (data: PageMessage) => scope.onmessage?.({ data } as MessageEvent<PageMessage>);
    ask({ kind: 'question', id: 1, token: 'un', basis: 0 });
    ask({ kind: 'question', id: 2, token: 'deux', basis: 0 });
    expect(Object.keys(release)).toEqual(['un']);
    release.un?.();
    await new Promise((resolve) => setTimeout(resolve, 0));
    release.deux?.();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(
      posted.map((answer) =>
        answer.kind === 'answer' ? [answer.id, answer.reply.reseau ? '' : answer.reply.etag] : [],
      ),
    ).toEqual([
      [1, '"un"'],
      [2, '"deux"'],
    ]);
  });
});

/** A worker in the test's hands: questions wait until the test answers or breaks it. */
function heldWorker() {
  const questions: SnapshotQuestion[] = [];
  const worker = workerDouble((message) => {
    if (message.kind === 'question') questions.push(message);
  });
  const answer = (id: number, reply: WifiReply) =>
    worker.onmessage?.({ data: { kind: 'answer', id, reply, held: 0 } } as MessageEvent<SnapshotAnswer>);
  return { worker, questions, answer };
}

const onPageReply = (token: string): WifiReply => ({ reseau: false, status: 200, body: { ok: true, token } });

describe("the page's side of the snapshot worker", () => {
  it('hands each answer to the ask it belongs to, starting the worker once', async () => {
    const held = heldWorker();
    let starts = 0;
    const ask = snapshotWorkerClient(
      () => {
        starts += 1;
        return held.worker;
      },
      async () => {
        throw new Error('the page must not fetch while the worker runs');
      },
    ).snapshot;
    const first = ask('jeton', '"run-1"');
    const second = ask('jeton');
    expect(held.questions).toEqual([
      { kind: 'question', id: 1, token: 'jeton', etag: '"run-1"', basis: 0 },
      { kind: 'question', id: 2, token: 'jeton', basis: 0 },
    ]);
    held.answer(2, { reseau: true });
    held.answer(1, { reseau: false, status: 304, body: {}, etag: '"run-1"' });
    expect(await first).toEqual({ reseau: false, status: 304, body: {}, etag: '"run-1"' });
    expect(await second).toEqual({ reseau: true });
    expect(starts).toBe(1);
  });

  it.each([
    ['gives none', () => undefined],
    [
      'cannot be built',
      () => {
        throw new Error('Worker scripts refused');
      },
    ],
  ])('asks from the page when the worker %s', async (_name, start) => {
    const ask = snapshotWorkerClient(start, async (token) => onPageReply(token)).snapshot;
    expect(await ask('jeton')).toEqual(onPageReply('jeton'));
    expect(await ask('autre')).toEqual(onPageReply('autre'));
  });

  it.each(['onerror', 'onmessageerror'] as const)(
    'after %s, asks waiting and later asks go to the page and the worker is stopped',
    async (failure) => {
      const held = heldWorker();
      const fromPage: string[] = [];
      const ask = snapshotWorkerClient(
        () => held.worker,
        async (token: string) => {
          fromPage.push(token);
          return onPageReply(token);
        },
      ).snapshot;
      const waiting = ask('un');
      held.worker[failure]?.({} as ErrorEvent & MessageEvent);
      expect(await waiting).toEqual(onPageReply('un'));
      expect(await ask('deux')).toEqual(onPageReply('deux'));
      expect(fromPage).toEqual(['un', 'deux']);
      expect(held.worker.terminated).toBe(true);
      expect(held.questions).toHaveLength(1);
    },
  );
});

describe('a collaborator device refreshing through the worker', () => {
  it('keeps its state on 304, takes changes, turns offline and ends a refused session', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    const device = new SecondaryDevice({
      api: {
        ...server.api,
        snapshot: snapshotWorkerClient(
          () => inThreadWorker(server.api).worker,
          () => Promise.reject(new Error('the page must not fetch')),
        ).snapshot,
      },
      tokenStorage: memoryStorage(),
      queueStorage: memoryStorage(),
    });
    await device.connecter({ token: 'jeton', compte: { id: 'c1', identifiant: 'awa' }, structure: {} });
    const names = () => (device.getState().tables[TABLE] ?? []).map((row) => row.nom);
    expect(names()).toEqual(['Alpha']);

    const held = device.getState();
    await device.synchroniser();
    expect(device.getState()).toBe(held);

    server.ownerSaves(TABLE, record('b', 1, { nom: 'Bintou' }));
    await device.synchroniser();
    expect(names()).toEqual(['Bintou', 'Alpha']);

    server.offline = true;
    await device.synchroniser();
    expect(device.getState().enLigne).toBe(false);
    expect(names()).toEqual(['Bintou', 'Alpha']);

    server.offline = false;
    server.revoked = 'Session révoquée par le Propriétaire.';
    await device.synchroniser();
    expect(device.getState().compte).toBeUndefined();
    expect(device.getState().messageConnexion).toBe('Session révoquée par le Propriétaire.');
  });
});

describe('the copy the worker and the page both hold', () => {
  const rows = () => Array.from({ length: 4 }, (_, n) => record(`r${n}`, 1, { nom: `Nom ${n}` }));
  const tablesOf = (reply: WifiReply) =>
    reply.reseau ? undefined : (reply.body.tables as Record<string, unknown>);

  /** The page asking through a worker over `server`; a fetch of the page's own fails the test. */
  const askThroughWorker = (server: ReturnType<typeof fakeServer>) => {
    const { worker, answers } = inThreadWorker(server.api);
    const ask = snapshotWorkerClient(
      () => worker,
      () => Promise.reject(new Error('the page must not fetch')),
    ).snapshot;
    return { ask, answers };
  };

  it('sends a full snapshot after the first as ids and one patch, and the page rebuilds it exactly', async () => {
    const server = fakeServer({ tables: { [TABLE]: rows() } });
    const { ask, answers } = askThroughWorker(server);

    const first = await ask('jeton');
    expect(tablesOf(first)?.[TABLE]).toEqual(rows());

    const stamp = '2026-12-14T09:00:00.000Z';
    const held = (tablesOf(first)?.[TABLE] ?? []) as unknown[];
    server.tables[TABLE] = [
      ...server.tables[TABLE]!.map((row) => (row.id === 'r2' ? row : { ...row, modifie_le: stamp })),
      record('r9', 1, { nom: 'Nouveau' }),
    ];
    server.etag = '"r2"';
    const second = await ask('jeton', '"r1"');

    const encoded = answers[1]!.copie!;
    expect(encoded.basis).toBe(answers[0]!.held);
    expect(encoded.tables[TABLE]!.added).toEqual([server.tables[TABLE]![4]]);
    expect(encoded.tables[TABLE]!.patches).toEqual([
      { at: Int32Array.from([0, 1, 3]), set: { modifie_le: stamp } },
    ]);
    const rebuilt = tablesOf(second)?.[TABLE] as unknown[];
    expect(rebuilt).toEqual(server.tables[TABLE]);
    // The record that did not change is the page's own object, not a copy.
    expect(rebuilt[2]).toBe(held[2]);
  });

  it('keeps step when two asks cross: the one answered second comes whole', async () => {
    const server = fakeServer({ tables: { [TABLE]: rows() } });
    const { ask, answers } = askThroughWorker(server);
    await ask('jeton');
    server.tables[TABLE] = server.tables[TABLE]!.map((row) => ({ ...row, nom: `${row.nom as string} bis` }));
    const [a, b] = await Promise.all([ask('jeton'), ask('jeton')]);
    expect(answers[1]!.copie!.basis).not.toBe(0);
    expect(answers[2]!.copie!.basis).toBe(0);
    expect(tablesOf(a)?.[TABLE]).toEqual(server.tables[TABLE]);
    expect(tablesOf(b)?.[TABLE]).toEqual(server.tables[TABLE]);
    const third = await ask('jeton');
    expect(answers[3]!.copie!.basis).toBe(answers[2]!.held);
    expect(tablesOf(third)?.[TABLE]).toEqual(server.tables[TABLE]);
  });
});
