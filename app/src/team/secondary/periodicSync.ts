// What drives a signed-in collaborator's periodic sync. On its own the page keeps a timer and runs the
// sync at each period; the snapshot worker can instead refresh by itself and wake the page only for an
// answer that changes something there.

import type { WifiReply } from './wifiApi';

export const SYNC_PERIOD_MS = 4000;

/**
 * "refresh": the copy is fetched again each period. "tick": the page runs its sync each period (the
 * offline queue is replayed on the page). "off": no one is signed in.
 */
export type SyncMode = 'off' | 'refresh' | 'tick';

/** What a periodic refresh needs to know of the page, told again whenever it changes. */
export interface PeriodicNeeds {
  readonly token: string;
  /** The tag of the copy the page holds. */
  readonly etag?: string;
  readonly online: boolean;
  readonly mode: SyncMode;
}

/** The request a periodic refresh made on the page's behalf. */
export interface PeriodicAsk {
  readonly token: string;
  readonly etag?: string;
}

export interface PeriodicHandlers {
  /** A periodic refresh's answer that changes something on the page. */
  answer(reply: WifiReply, asked: PeriodicAsk): void;
  /** Time for the page's own sync (queue first, else a refresh). */
  tick(): void;
}

export interface PeriodicSync {
  update(needs: PeriodicNeeds): void;
}

export type StartPeriodicSync = (handlers: PeriodicHandlers) => PeriodicSync;

/** The page's own timer: every period is a tick, whatever the mode, while someone is signed in. */
export function pageTimerSync(handlers: PeriodicHandlers): PeriodicSync {
  let timer: ReturnType<typeof setInterval> | undefined;
  return {
    update({ mode }) {
      if (mode === 'off') {
        clearInterval(timer);
        timer = undefined;
      } else {
        timer ??= setInterval(() => handlers.tick(), SYNC_PERIOD_MS);
      }
    },
  };
}
