// The snapshot route asked from a worker: fetching and parsing a whole copy of the owner's data (several
// megabytes at office scale) would hold a phone's page for a second. The page posts a question per
// refresh and gets one answer; a full snapshot's tables come as the difference from the copy the page
// says it holds, which the worker keeps too.

import { copyAfterChangeList, encodeTables, tablesOfSnapshot } from './copyDiff';
import type { EncodedTables, HeldCopy } from './copyDiff';
import type { WifiApi, WifiReply } from './wifiApi';

export interface SnapshotQuestion {
  readonly id: number;
  readonly token: string;
  readonly etag?: string;
  /** The number of the copy the page holds, 0 for none. */
  readonly basis: number;
}

export interface SnapshotAnswer {
  readonly id: number;
  /** The reply, its body cut to what the page reads; a full snapshot's tables are in `copie`. */
  readonly reply: WifiReply;
  /** The number of the copy the worker holds after this answer, 0 for none. */
  readonly held: number;
  readonly copie?: { readonly basis: number; readonly tables: EncodedTables };
}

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

/** The worker's side: the copy it holds, shared by the questions it answers in turn. */
export class SnapshotAnswerer {
  private held: HeldCopy | undefined;
  private lastSeq = 0;

  constructor(private readonly api: WifiApi) {}

  /** `post` takes the answer as soon as it is made, before any other answer can be made. */
  async answer(question: SnapshotQuestion, post: (answer: SnapshotAnswer) => void = () => undefined) {
    let reply: WifiReply;
    try {
      reply = await this.api.snapshot(question.token, question.etag);
    } catch {
      reply = { reseau: true };
    }
    // From here on nothing waits: answers are posted in the order their copies were made.
    const answer = this.handOver(question, reply);
    post(answer);
    return answer;
  }

  private handOver(question: SnapshotQuestion, reply: WifiReply): SnapshotAnswer {
    const { id } = question;
    if (reply.reseau || reply.status !== 200 || reply.body.ok !== true) {
      return { id, reply: pageReply(reply), held: this.held?.seq ?? 0 };
    }
    this.lastSeq += 1;
    if (reply.body.changements === true) {
      this.held = copyAfterChangeList(this.held, reply.body, reply.etag, this.lastSeq);
      return { id, reply: pageReply(reply), held: this.held?.seq ?? 0 };
    }
    const basis = this.held !== undefined && this.held.seq === question.basis ? this.held : undefined;
    const tables = tablesOfSnapshot(reply.body);
    this.held = { seq: this.lastSeq, etag: reply.etag, tables };
    return {
      id,
      reply: pageReply(reply, ['tables']),
      held: this.lastSeq,
      copie: { basis: basis?.seq ?? 0, tables: encodeTables(basis?.tables ?? {}, tables) },
    };
  }
}

/** What the service needs of the worker's global scope (and what a test double provides). */
export interface SnapshotServiceScope {
  onmessage: ((event: MessageEvent<SnapshotQuestion>) => void) | null;
  postMessage(message: SnapshotAnswer): void;
}

export function serveSnapshots(scope: SnapshotServiceScope, api: WifiApi): void {
  const answerer = new SnapshotAnswerer(api);
  scope.onmessage = ({ data }) => {
    void answerer.answer(data, (answer) => scope.postMessage(answer));
  };
}
