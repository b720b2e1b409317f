// The page's side of the snapshot worker. A page without workers, or whose worker cannot start (a web
// view that refuses to load it, a worker that failed), asks the server from the page itself and keeps
// its own timer for the periodic sync: slower on a large copy, but the refresh never stops.

import { decodeTables } from './copyDiff';
import type { HeldCopy } from './copyDiff';
import { applyChangeList } from './snapshotUpdate';
import { pageTimerSync } from './periodicSync';
import type { PeriodicHandlers, PeriodicNeeds, PeriodicSync, StartPeriodicSync } from './periodicSync';
import type {
  NeedsMessage,
  PageMessage,
  SnapshotAnswer,
  SnapshotQuestion,
  WorkerMessage,
} from './snapshotWorkerService';
import type { Tables } from './tables';
import type { WifiApi, WifiReply } from './wifiApi';

/** What the client needs of a worker (and what a test double provides). */
export interface SnapshotWorkerLike {
  onmessage: ((event: MessageEvent<WorkerMessage>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
  postMessage(message: PageMessage): void;
  terminate(): void;
}

type AskSnapshot = WifiApi['snapshot'];

interface Waiting {
  readonly question: SnapshotQuestion;
  resolve(reply: WifiReply | Promise<WifiReply>): void;
}

/** Change lists kept unapplied at most; past them the page lets its copy go (the next full one comes whole). */
const MAX_PENDING_LISTS = 64;

/**
 * The copy the worker holds, kept on the page by applying each answer in the order it came, as the
 * worker made them. Change lists are only noted, and laid over the copy when a full snapshot needs it:
 * the device applies each one already, and applying it twice would double the work of every change.
 */
class MirroredCopy {
  private held: HeldCopy | undefined;
  private pending: Readonly<Record<string, unknown>>[] = [];

  get seq(): number {
    return this.held?.seq ?? 0;
  }

  private forget(): void {
    this.held = undefined;
    this.pending = [];
  }

  private heldTables(held: HeldCopy): Tables {
    let tables = held.tables;
    for (const list of this.pending) tables = applyChangeList(tables, list.tables_maj, list.tables_supprimes);
    this.pending = [];
    return tables;
  }

  /** The reply with a full snapshot's tables rebuilt; none when they cannot be (copies out of step). */
  take({ reply, held, copie }: SnapshotAnswer): WifiReply {
    if (reply.reseau) return reply;
    if (copie) {
      const base =
        copie.basis === 0 ? {} : this.held?.seq === copie.basis ? this.heldTables(this.held) : undefined;
      const tables = base && decodeTables(base, copie.tables);
      if (!tables) {
        // Never expected: the next question says it holds nothing, and the worker sends every record.
        this.forget();
        return { reseau: true };
      }
      this.held = { seq: held, etag: reply.etag, tables };
      this.pending = [];
      return { ...reply, body: { ...reply.body, tables } };
    }
    const { body } = reply;
    if (reply.status === 200 && body.ok === true && body.changements === true) {
      const from = this.held;
      if (held === 0 || !from || from.etag === undefined || body.depuis !== from.etag) this.forget();
      else if (this.pending.length >= MAX_PENDING_LISTS) this.forget();
      else {
        this.pending.push(body);
        this.held = { ...from, seq: held, etag: typeof body.etag === 'string' ? body.etag : reply.etag };
      }
    } else if (held !== this.seq) {
      this.forget();
    }
    return reply;
  }
}

export interface SnapshotWorkerClient {
  readonly snapshot: AskSnapshot;
  readonly periodic: StartPeriodicSync;
}

function sameNeeds(a: NeedsMessage | undefined, b: NeedsMessage): boolean {
  return (
    a !== undefined &&
    a.token === b.token &&
    a.etag === b.etag &&
    a.online === b.online &&
    a.mode === b.mode &&
    a.basis === b.basis &&
    a.seen === b.seen
  );
}

/**
 * Snapshots asked through the worker `start` gives, started at the first ask or the first sign-in, and
 * the periodic sync run by that worker. When it gives none or fails, every ask still waiting and every
 * later one goes to `onPage`, and the periodic sync to a timer of the page.
 */
export function snapshotWorkerClient(
  start: () => SnapshotWorkerLike | undefined,
  onPage: AskSnapshot,
): SnapshotWorkerClient {
  let worker: SnapshotWorkerLike | undefined;
  let failed = false;
  let nextId = 1;
  const waiting = new Map<number, Waiting>();
  const copy = new MirroredCopy();
  let handlers: PeriodicHandlers | undefined;
  let onPageTimer: PeriodicSync | undefined;
  let needs: PeriodicNeeds | undefined;
  let told: NeedsMessage | undefined;
  /** The last `ack` of an answer taken. */
  let seen = 0;
  let telling = false;

  function pageTimer(): PeriodicSync | undefined {
    if (handlers) onPageTimer ??= pageTimerSync(handlers);
    return onPageTimer;
  }

  function fail(): void {
    failed = true;
    worker?.terminate();
    worker = undefined;
    for (const { question, resolve } of waiting.values()) resolve(onPage(question.token, question.etag));
    waiting.clear();
    if (needs) pageTimer()?.update(needs);
  }

  /**
   * Tells the worker the page's needs once the answer being taken has been handled (the device takes an
   * answer in the task that receives it), and only when they changed or an answer asks for it.
   */
  function tellSoon(): void {
    if (telling) return;
    telling = true;
    queueMicrotask(() => {
      telling = false;
      if (!worker || !needs) return;
      const message: NeedsMessage = { kind: 'needs', ...needs, basis: copy.seq, seen };
      if (sameNeeds(told, message)) return;
      told = message;
      worker.postMessage(message);
    });
  }

  function take(data: SnapshotAnswer): void {
    // Every answer moves the copy, even one whose ask is gone: the worker's copy moved with it.
    const reply = copy.take(data);
    if (data.periodic) handlers?.answer(reply, data.periodic);
    else {
      const asked = waiting.get(data.id);
      waiting.delete(data.id);
      asked?.resolve(reply);
    }
    if (data.ack !== undefined) {
      seen = data.ack;
      tellSoon();
    }
  }

  function running(): SnapshotWorkerLike | undefined {
    if (worker || failed) return worker;
    try {
      worker = start();
    } catch {
      worker = undefined;
    }
    if (!worker) {
      failed = true;
      return undefined;
    }
    worker.onmessage = ({ data }) => {
      if (data.kind === 'tick') handlers?.tick();
      else take(data);
    };
    worker.onerror = fail;
    worker.onmessageerror = fail;
    return worker;
  }

  const snapshot: AskSnapshot = (token, etag) => {
    const target = running();
    if (!target) return onPage(token, etag);
    return new Promise<WifiReply>((resolve) => {
      const question: SnapshotQuestion = {
        kind: 'question',
        id: nextId,
        token,
        ...(etag ? { etag } : {}),
        basis: copy.seq,
      };
      nextId += 1;
      waiting.set(question.id, { question, resolve });
      target.postMessage(question);
    });
  };

  const periodic: StartPeriodicSync = (given) => {
    handlers = given;
    return {
      update(next) {
        needs = next;
        // Signed out, a worker not yet started has nothing to stop.
        const target = next.mode === 'off' && !worker ? undefined : running();
        if (target) tellSoon();
        else pageTimer()?.update(next);
      },
    };
  };

  return { snapshot, periodic };
}

function startSnapshotWorker(): SnapshotWorkerLike | undefined {
  if (typeof Worker === 'undefined') return undefined;
  return new Worker(new URL('./snapshotWorker.ts', import.meta.url));
}

/** `api` with its snapshots asked from a worker, when the page can run one, and the sync it runs. */
export function withSnapshotWorker(api: WifiApi): { api: WifiApi; periodic: StartPeriodicSync } {
  const client = snapshotWorkerClient(startSnapshotWorker, api.snapshot);
  return { api: { ...api, snapshot: client.snapshot }, periodic: client.periodic };
}
