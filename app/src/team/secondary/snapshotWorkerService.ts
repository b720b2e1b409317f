// The snapshot route asked from a worker: fetching and parsing a whole copy of the owner's data (several
// megabytes at office scale) would hold a phone's page for a second, while a worker hands the page the
// parsed answer for a fraction of that. The page posts a question per refresh and gets one answer.

import type { WifiApi, WifiReply } from './wifiApi';

export interface SnapshotQuestion {
  readonly id: number;
  readonly token: string;
  readonly etag?: string;
}

export interface SnapshotAnswer {
  readonly id: number;
  readonly reply: WifiReply;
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
export function pageReply(reply: WifiReply): WifiReply {
  if (reply.reseau) return reply;
  const body = Object.fromEntries(
    PAGE_KEYS.filter((key) => key in reply.body).map((key) => [key, reply.body[key]]),
  );
  return { ...reply, body };
}

export async function answerSnapshotQuestion(
  api: WifiApi,
  question: SnapshotQuestion,
): Promise<SnapshotAnswer> {
  let reply: WifiReply;
  try {
    reply = pageReply(await api.snapshot(question.token, question.etag));
  } catch {
    reply = { reseau: true };
  }
  return { id: question.id, reply };
}

/** What the service needs of the worker's global scope (and what a test double provides). */
export interface SnapshotServiceScope {
  onmessage: ((event: MessageEvent<SnapshotQuestion>) => void) | null;
  postMessage(message: SnapshotAnswer): void;
}

export function serveSnapshots(scope: SnapshotServiceScope, api: WifiApi): void {
  scope.onmessage = ({ data }) => {
    void answerSnapshotQuestion(api, data).then((answer) => scope.postMessage(answer));
  };
}
