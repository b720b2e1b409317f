// The snapshot route asked from a worker: fetching and parsing a whole copy of the owner's data (several
// megabytes at office scale) would hold a phone's page for a second. The page posts a question per
// refresh it asks for and gets one answer; a full snapshot's tables come as the difference from the copy
// the page says it holds, which the worker keeps too. The worker also runs the periodic refresh itself,
// from what the page tells it it holds, and posts only the answers that change something on the page:
// an unchanged copy seen while the page is online costs the page nothing.

import { copyAfterChangeList, encodeTables, tablesOfSnapshot } from './copyDiff';
import type { EncodedTables, HeldCopy } from './copyDiff';
import { SYNC_PERIOD_MS } from './periodicSync';
import type { PeriodicAsk, PeriodicNeeds } from './periodicSync';
import type { WifiApi, WifiReply } from './wifiApi';

export interface SnapshotQuestion {
  readonly kind: 'question';
  readonly id: number;
  readonly token: string;
  readonly etag?: string;
  /** The number of the copy the page holds, 0 for none. */
  readonly basis: number;
}

/** What the page holds and wants, as the worker's periodic refresh reads it. */
export interface NeedsMessage extends PeriodicNeeds {
  readonly kind: 'needs';
  /** The number of the copy the page holds, 0 for none. */
  readonly basis: number;
  /** The last `ack` the page has handled: its needs are told after that answer. */
  readonly seen: number;
}

export type PageMessage = SnapshotQuestion | NeedsMessage;

export interface SnapshotAnswer {
  readonly kind: 'answer';
  /** The question answered; 0 for the worker's own periodic refresh, made as `periodic` says. */
  readonly id: number;
  readonly periodic?: PeriodicAsk;
  /** The reply, its body cut to what the page reads; a full snapshot's tables are in `copie`. */
  readonly reply: WifiReply;
  /** The number of the copy the worker holds after this answer, 0 for none. */
  readonly held: number;
  readonly copie?: { readonly basis: number; readonly tables: EncodedTables };
  /**
   * Set when the answer may change what the page holds: the page tells its needs again with this
   * number, and no periodic refresh starts from needs older than that.
   */
  readonly ack?: number;
}

export type WorkerMessage = SnapshotAnswer | { readonly kind: 'tick' };

/**
 * The keys of a snapshot answer the page reads. The others (tombstones, revision) are left in the
 * worker: every key handed over is copied into the page.
 */
const PAGE_KEYS = [
  'ok',
  'erreur',
  'compte',
  'structure',
  'tables',
  'changements',
  'depuis',
  'etag',
  'tables_maj',
  'tables_supprimes',
] as const;

/** The reply as the page needs it: same status and tag, the body cut to what the page reads. */
export function pageReply(reply: WifiReply, without: readonly string[] = []): WifiReply {
  if (reply.reseau) return reply;
  const body = Object.fromEntries(
    PAGE_KEYS.filter((key) => key in reply.body && !without.includes(key)).map((key) => [
      key,
      reply.body[key],
    ]),
  );
  return { ...reply, body };
}

/** One request of the snapshot route, and the copy the page holds when it is made. */
export interface SnapshotRequest {
  readonly token: string;
  readonly etag?: string;
  readonly basis: number;
}

/** An answer as the worker makes it, before it is addressed to a question or to the periodic refresh. */
export type HandedOver = Pick<SnapshotAnswer, 'reply' | 'held' | 'copie'>;

/** The worker's side: the copy it holds, shared by the requests it answers in turn. */
export class SnapshotAnswerer {
  private held: HeldCopy | undefined;
  private lastSeq = 0;

  constructor(private readonly api: WifiApi) {}

  async answer(request: SnapshotRequest): Promise<HandedOver> {
    let reply: WifiReply;
    try {
      reply = await this.api.snapshot(request.token, request.etag);
    } catch {
      reply = { reseau: true };
    }
    return this.handOver(request, reply);
  }

  private handOver(request: SnapshotRequest, reply: WifiReply): HandedOver {
    if (reply.reseau || reply.status !== 200 || reply.body.ok !== true) {
      return { reply: pageReply(reply), held: this.held?.seq ?? 0 };
    }
    this.lastSeq += 1;
    if (reply.body.changements === true) {
      this.held = copyAfterChangeList(this.held, reply.body, reply.etag, this.lastSeq);
      return { reply: pageReply(reply), held: this.held?.seq ?? 0 };
    }
    const basis = this.held !== undefined && this.held.seq === request.basis ? this.held : undefined;
    const tables = tablesOfSnapshot(reply.body);
    this.held = { seq: this.lastSeq, etag: reply.etag, tables };
    return {
      reply: pageReply(reply, ['tables']),
      held: this.lastSeq,
      copie: { basis: basis?.seq ?? 0, tables: encodeTables(basis?.tables ?? {}, tables) },
    };
  }
}

/**
 * Whether a periodic refresh's answer changes anything on a page that is `online` or not. Only these
 * reach the page; a copy that moves always does.
 */
export function changesPage(reply: WifiReply, online: boolean): boolean {
  if (reply.reseau) return online;
  if (reply.status === 304) return !online;
  if (reply.status === 401 || reply.status === 403) return true;
  // Any other answer than a snapshot turns the page offline, as a failed request does.
  return (reply.status === 200 && reply.body.ok === true) || online;
}

interface Request extends SnapshotRequest {
  /** The question it answers; 0 while it is the periodic refresh's own, until a question joins it. */
  answers: number;
}

const NO_NEEDS: NeedsMessage = { kind: 'needs', token: '', online: true, mode: 'off', basis: 0, seen: 0 };

/**
 * The worker's requests, one at a time: the page's questions in the order they came, and the periodic
 * refresh when nothing else is under way.
 */
export class SnapshotService {
  private readonly answerer: SnapshotAnswerer;
  private needs = NO_NEEDS;
  /** Answers posted that the page must take before a periodic refresh may start. */
  private acks = 0;
  private current: Request | undefined;
  private readonly queued: SnapshotQuestion[] = [];
  private timer: ReturnType<typeof setInterval> | undefined;

  constructor(
    api: WifiApi,
    private readonly post: (message: WorkerMessage) => void,
  ) {
    this.answerer = new SnapshotAnswerer(api);
  }

  receive(message: PageMessage): void {
    if (message.kind === 'needs') {
      this.takeNeeds(message);
      return;
    }
    const current = this.current;
    // A press during the periodic refresh would ask the same again: it takes that refresh's answer.
    if (current?.answers === 0 && sameRequest(current, message)) {
      current.answers = message.id;
      return;
    }
    this.queued.push(message);
    this.next();
  }

  private takeNeeds(needs: NeedsMessage): void {
    this.needs = needs;
    if (needs.mode === 'off') {
      clearInterval(this.timer);
      this.timer = undefined;
    } else {
      this.timer ??= setInterval(() => this.tick(), SYNC_PERIOD_MS);
    }
  }

  private tick(): void {
    const { mode, token, etag, basis, seen } = this.needs;
    if (mode === 'tick') {
      this.post({ kind: 'tick' });
      return;
    }
    // Skipped while a request runs or waits, or while the page has not yet taken an answer that may
    // change what it holds: the refresh would overlap or start from a copy the page no longer holds.
    if (mode !== 'refresh' || this.current || this.queued.length > 0 || seen !== this.acks) return;
    void this.perform({ answers: 0, token, ...(etag === undefined ? {} : { etag }), basis });
  }

  private next(): void {
    if (this.current) return;
    const question = this.queued.shift();
    if (question) void this.perform({ ...question, answers: question.id });
  }

  private async perform(request: Request): Promise<void> {
    this.current = request;
    const handed = await this.answerer.answer(request);
    this.current = undefined;
    this.deliver(request, handed);
    this.next();
  }

  private deliver(request: Request, handed: HandedOver): void {
    const id = request.answers;
    if (id === 0 && !changesPage(handed.reply, this.needs.online)) return;
    // A 304 to a page online and holding the worker's copy leaves everything the page holds as it was.
    const unchanged =
      !handed.reply.reseau &&
      handed.reply.status === 304 &&
      this.needs.online &&
      handed.held === request.basis;
    if (!unchanged) this.acks += 1;
    const { token, etag } = request;
    this.post({
      kind: 'answer',
      id,
      ...(id === 0 ? { periodic: { token, ...(etag === undefined ? {} : { etag }) } } : {}),
      ...handed,
      ...(unchanged ? {} : { ack: this.acks }),
    });
  }
}

function sameRequest(a: SnapshotRequest, b: SnapshotRequest): boolean {
  return a.token === b.token && a.etag === b.etag && a.basis === b.basis;
}

/** What the service needs of the worker's global scope (and what a test double provides). */
export interface SnapshotServiceScope {
  onmessage: ((event: MessageEvent<PageMessage>) => void) | null;
  postMessage(message: WorkerMessage): void;
}

export function serveSnapshots(scope: SnapshotServiceScope, api: WifiApi): void {
  const service = new SnapshotService(api, (message) => scope.postMessage(message));
  scope.onmessage = ({ data }) => service.receive(data);
}
