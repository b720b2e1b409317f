import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../../platform/memoryStorage';
import { SYNC_PERIOD_MS, pageTimerSync } from './periodicSync';
import type { PeriodicHandlers, StartPeriodicSync } from './periodicSync';
import { SecondaryDevice } from './secondaryDevice';
import { snapshotWorkerClient } from './snapshotWorkerClient';
import { SnapshotService, changesPage } from './snapshotWorkerService';
import type { NeedsMessage, SnapshotAnswer, WorkerMessage } from './snapshotWorkerService';
import { fakeServer, inThreadWorker, record } from './testing';
import type { FakeServer } from './testing';
import type { WifiApi, WifiReply } from './wifiApi';

const TABLE = 'repertoire_transit';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const periods = (count: number) => vi.advanceTimersByTimeAsync(count * SYNC_PERIOD_MS);

const reply = (status: number, body: Record<string, unknown> = {}, etag?: string): WifiReply => ({
  reseau: false,
  status,
  body,
  ...(etag ? { etag } : {}),
});

describe('which answers of a periodic refresh reach the page', () => {
  it.each<[string, WifiReply, boolean, boolean]>([
    ['no answer, page online', { reseau: true }, true, true],
    ['no answer, page already offline', { reseau: true }, false, false],
    ['304, page online', reply(304), true, false],
    ['304, page offline (back online)', reply(304), false, true],
    ['a snapshot', reply(200, { ok: true }), true, true],
    ['a snapshot, page offline', reply(200, { ok: true }), false, true],
    ['401 (session ended)', reply(401, { ok: false }), false, true],
    ['403 (session ended)', reply(403, { ok: false }), true, true],
    ['a 503, page online', reply(503, { ok: false }), true, true],
    ['a 503, page already offline', reply(503, { ok: false }), false, false],
    ['200 without ok, page already offline', reply(200, {}), false, false],
  ])('%s', (_name, answer, online, reaches) => {
    expect(changesPage(answer, online)).toBe(reaches);
  });
});

/**
 * The worker's service over `server`, with the page's needs given by the test. Snapshot requests wait
 * for `release` when `hold` is set, and the most requests ever under way at once is counted.
 */
function serviceOver(server: FakeServer) {
  const posted: WorkerMessage[] = [];
  const held: (() => void)[] = [];
  const flags = { hold: false, running: 0, most: 0 };
  const api: WifiApi = {
    ...server.api,
    async snapshot(token, etag) {
      flags.running += 1;
      flags.most = Math.max(flags.most, flags.running);
      if (flags.hold) await new Promise<void>((resolve) => held.push(resolve));
      const answer = await server.api.snapshot(token, etag);
      flags.running -= 1;
      return answer;
    },
  };
  const service = new SnapshotService(api, (message) => posted.push(message));
  const needs = (given: Partial<NeedsMessage> = {}) =>
    service.receive({
      kind: 'needs',
      token: 'jeton',
      etag: server.etag,
      online: true,
      mode: 'refresh',
      basis: 0,
      seen: 0,
      ...given,
    });
  const release = async () => {
    held.shift()?.();
    await vi.advanceTimersByTimeAsync(0);
  };
  const answers = () => posted.filter((message): message is SnapshotAnswer => message.kind === 'answer');
  return { service, posted, answers, needs, flags, release };
}

describe("the worker's periodic refresh", () => {
  it('refreshes each period and posts nothing while the copy is unchanged and the page online', async () => {
    const server = fakeServer();
    const { posted, needs } = serviceOver(server);
    needs();
    await periods(3);
    expect(server.snapshotCalls).toBe(3);
    expect(posted).toEqual([]);
  });

  it("posts an answer that changes the page, then waits for the page's needs told after it", async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1)] } });
    const { answers, needs } = serviceOver(server);
    needs();
    const before = server.etag;
    server.ownerSaves(TABLE, record('b', 1));
    await periods(1);
    expect(answers()).toHaveLength(1);
    const [answer] = answers();
    expect(answer).toMatchObject({ id: 0, periodic: { token: 'jeton', etag: before }, ack: 1 });
    expect(answer?.reply).toMatchObject({ status: 200 });

    // Needs told before that answer was taken would start from a copy the page no longer holds.
    needs({ etag: before });
    await periods(2);
    expect(server.snapshotCalls).toBe(1);

    needs({ etag: server.etag, basis: answer!.held, seen: 1 });
    await periods(1);
    expect(server.snapshotCalls).toBe(2);
    expect(answers()).toHaveLength(1);
  });

  it('posts a plain tick each period while the page holds a queue, and stops when signed out', async () => {
    const server = fakeServer();
    const { posted, needs } = serviceOver(server);
    needs({ mode: 'tick' });
    await periods(2);
    expect(posted).toEqual([{ kind: 'tick' }, { kind: 'tick' }]);
    needs({ mode: 'off' });
    await periods(3);
    expect(posted).toHaveLength(2);
    expect(server.snapshotCalls).toBe(0);
  });

  it('never runs two requests at once', async () => {
    const server = fakeServer();
    const { service, answers, needs, flags, release } = serviceOver(server);
    const question = (id: number, etag = server.etag) =>
      service.receive({ kind: 'question', id, token: 'jeton', etag, basis: 0 });
    flags.hold = true;
    needs();

    // A press during a periodic refresh asking the same takes that refresh's answer.
    await periods(1);
    question(5);
    await release();
    expect(server.snapshotCalls).toBe(1);
    expect(answers().map(({ id, periodic }) => [id, periodic])).toEqual([[5, undefined]]);

    // A different question waits for the periodic refresh to end.
    await periods(1);
    question(6, '"autre"');
    expect(flags.running).toBe(1);
    await release();
    await release();
    expect(answers().map(({ id }) => id)).toEqual([5, 6]);

    // A tick while a question runs is skipped.
    question(7);
    await periods(2);
    await release();
    expect(server.snapshotCalls).toBe(4);
    expect(flags.most).toBe(1);
  });
});

/** A signed-in collaborator whose snapshots and periodic sync go through a worker over `server`. */
async function collaboratorWithWorker(server: FakeServer) {
  const thread = inThreadWorker(server.api);
  const fromPage: (string | undefined)[] = [];
  const client = snapshotWorkerClient(
    () => thread.worker,
    (token, etag) => {
      fromPage.push(etag);
      return server.api.snapshot(token, etag);
    },
  );
  const device = new SecondaryDevice({
    api: { ...server.api, snapshot: client.snapshot },
    periodic: client.periodic,
    tokenStorage: memoryStorage(),
    queueStorage: memoryStorage(),
  });
  await device.connecter({ token: 'jeton', compte: { id: 'c1', identifiant: 'awa' }, structure: {} });
  const stop = device.startPeriodicSync();
  await vi.advanceTimersByTimeAsync(0);
  const names = () => (device.getState().tables[TABLE] ?? []).map((row) => row.nom);
  return { device, thread, fromPage, stop, names };
}

describe('a signed-in collaborator refreshed by its worker', () => {
  it('hears nothing of an unchanged refresh and takes every answer that matters', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    const { device, thread, names } = await collaboratorWithWorker(server);
    const posted = thread.posted.length;
    const state = device.getState();
    const calls = server.snapshotCalls;

    await periods(3);
    expect(server.snapshotCalls).toBe(calls + 3);
    expect(thread.posted).toHaveLength(posted);
    expect(device.getState()).toBe(state);

    // A press answered 304: one question, one answer, and nothing told back.
    const told = thread.received.length;
    await device.synchroniser();
    await vi.advanceTimersByTimeAsync(0);
    expect(thread.received.slice(told).map((message) => message.kind)).toEqual(['question']);
    expect(thread.posted).toHaveLength(posted + 1);
    expect(device.getState()).toBe(state);

    server.ownerSaves(TABLE, record('b', 1, { nom: 'Bintou' }));
    await periods(1);
    expect(names()).toEqual(['Bintou', 'Alpha']);
    // The page took that answer and told its new tag: the next period is a quiet 304 again.
    const afterChange = thread.posted.length;
    await periods(1);
    expect(thread.posted).toHaveLength(afterChange);

    server.offline = true;
    await periods(1);
    expect(device.getState().enLigne).toBe(false);
    const offline = thread.posted.length;
    await periods(1);
    expect(thread.posted).toHaveLength(offline);

    server.offline = false;
    await periods(1);
    expect(device.getState().enLigne).toBe(true);

    server.revoked = 'Session révoquée par le Propriétaire.';
    await periods(1);
    expect(device.getState().compte).toBeUndefined();
    expect(device.getState().messageConnexion).toBe('Session révoquée par le Propriétaire.');
    const ended = server.snapshotCalls;
    await periods(3);
    expect(server.snapshotCalls).toBe(ended);
  });

  it('replays the queue on the page at the period, then refreshes in the worker again', async () => {
    const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
    const { device, thread, names } = await collaboratorWithWorker(server);
    server.offline = true;
    await device.ecrire({ type: 'upsert', table: TABLE, record: record('n', 1, { nom: 'Nouveau' }) });
    expect(device.getState().attente).toBe(1);

    server.offline = false;
    await periods(1);
    expect(thread.posted.some((message) => message.kind === 'tick')).toBe(true);
    expect(server.received.map((mutation) => mutation.op_uuid)).toEqual(['op-n-1']);
    expect(device.getState().attente).toBe(0);
    expect(device.getState().enLigne).toBe(true);
    expect(names()).toEqual(['Nouveau', 'Alpha']);

    const posted = thread.posted.length;
    await periods(2);
    expect(thread.posted).toHaveLength(posted);
  });

  it('stops the periodic refresh when the screen stops it or the collaborator logs out', async () => {
    const server = fakeServer();
    const first = await collaboratorWithWorker(server);
    first.stop();
    await vi.advanceTimersByTimeAsync(0);
    let calls = server.snapshotCalls;
    await periods(3);
    expect(server.snapshotCalls).toBe(calls);

    const second = await collaboratorWithWorker(server);
    second.device.deconnecter();
    await vi.advanceTimersByTimeAsync(0);
    calls = server.snapshotCalls;
    await periods(3);
    expect(server.snapshotCalls).toBe(calls);
  });

  it.each(['onerror', 'onmessageerror'] as const)(
    'keeps a timer and fetches on the page after the worker fails (%s)',
    async (failure) => {
      const server = fakeServer({ tables: { [TABLE]: [record('a', 1, { nom: 'Alpha' })] } });
      const { thread, fromPage, names } = await collaboratorWithWorker(server);
      thread.worker[failure]?.({} as ErrorEvent & MessageEvent);
      expect(thread.worker.terminated).toBe(true);

      server.ownerSaves(TABLE, record('b', 1, { nom: 'Bintou' }));
      await periods(1);
      expect(fromPage).toHaveLength(1);
      expect(names()).toEqual(['Bintou', 'Alpha']);
      await periods(2);
      expect(fromPage).toHaveLength(3);
    },
  );
});

describe("the device's refresh and the periodic answers it is given", () => {
  const full = (rows: unknown[], etag: string) =>
    reply(200, { ok: true, compte: { id: 'c1', identifiant: 'awa' }, tables: { [TABLE]: rows } }, etag);
  const changes = (depuis: string, etag: string, maj: unknown[], supprimes: string[]) =>
    reply(
      200,
      {
        ok: true,
        changements: true,
        depuis,
        etag,
        tables_maj: { [TABLE]: maj },
        tables_supprimes: { [TABLE]: supprimes },
      },
      etag,
    );

  /** A device whose snapshot answers the test gives one by one, and whose periodic sync it drives. */
  async function scripted() {
    const asked: (string | undefined)[] = [];
    const pending: ((answer: WifiReply) => void)[] = [];
    let handlers: PeriodicHandlers | undefined;
    const periodic: StartPeriodicSync = (given) => {
      handlers = given;
      return { update: () => undefined };
    };
    const device = new SecondaryDevice({
      api: {
        ...fakeServer().api,
        snapshot: (_token, etag) => {
          asked.push(etag);
          return new Promise((resolve) => pending.push(resolve));
        },
      },
      periodic,
      tokenStorage: memoryStorage(),
      queueStorage: memoryStorage(),
    });
    const answerNext = async (answer: WifiReply) => {
      pending.shift()?.(answer);
      await vi.advanceTimersByTimeAsync(0);
    };
    const connected = device.connecter({ token: 'jeton', compte: { id: 'c1' }, structure: {} });
    await answerNext(full([record('a', 1)], '"e1"'));
    await connected;
    const ids = () => (device.getState().tables[TABLE] ?? []).map((row) => row.id);
    return { device, asked, answerNext, periodicAnswer: handlers!.answer, ids };
  }

  it('asks again when a periodic answer moved the copy while its own request ran', async () => {
    const { device, asked, answerNext, periodicAnswer, ids } = await scripted();
    const refreshed = device.rafraichir();
    periodicAnswer(changes('"e1"', '"e2"', [record('b', 1)], []), { token: 'jeton', etag: '"e1"' });
    expect(ids()).toEqual(['a', 'b']);
    // "b" was removed after "e2": a list from "e1" does not name it, so it must not be laid over "e2".
    await answerNext(changes('"e1"', '"e3"', [], []));
    await answerNext(changes('"e2"', '"e3"', [], ['b']));
    await refreshed;
    expect(asked).toEqual([undefined, '"e1"', '"e2"']);
    expect(ids()).toEqual(['a']);
  });

  it.each<[string, { token: string; etag?: string }]>([
    ["another session's token", { token: 'ancien', etag: '"e1"' }],
    ['a tag no longer held', { token: 'jeton', etag: '"e0"' }],
  ])('leaves aside a periodic answer made with %s', async (_name, asked) => {
    const { device, periodicAnswer } = await scripted();
    const state = device.getState();
    periodicAnswer(reply(401, { ok: false, erreur: 'Session révoquée.' }), asked);
    periodicAnswer(full([], '"e9"'), asked);
    expect(device.getState()).toBe(state);
  });
});

describe("the page's own timer", () => {
  it('ticks each period while someone is signed in, with one timer however often it is told', async () => {
    let ticks = 0;
    const sync = pageTimerSync({ answer: () => undefined, tick: () => (ticks += 1) });
    sync.update({ token: 'jeton', online: true, mode: 'refresh' });
    sync.update({ token: 'jeton', online: false, mode: 'tick' });
    await periods(2);
    expect(ticks).toBe(2);
    sync.update({ token: '', online: true, mode: 'off' });
    await periods(2);
    expect(ticks).toBe(2);
  });
});
