// Inactivity and background locks. Only pointer and key presses count as activity; a check every 15
// seconds locks once 15 minutes have passed without any, and a window shown again after 15 minutes
// hidden locks at once.

import { LOCK_REASONS } from './session';

export const LOCK_DELAY_MS = 15 * 60 * 1000;
export const LOCK_CHECK_PERIOD_MS = 15 * 1000;

export function inactivityExpired(now: number, lastActivity: number): boolean {
  return now - lastActivity >= LOCK_DELAY_MS;
}

export function backgroundExpired(now: number, hiddenSince: number | undefined): boolean {
  return hiddenSince !== undefined && now - hiddenSince >= LOCK_DELAY_MS;
}

export type AutoLockReason = typeof LOCK_REASONS.inactivite | typeof LOCK_REASONS.arrierePlan;

export interface LockWatchEnvironment {
  window: Pick<Window, 'addEventListener' | 'removeEventListener' | 'setInterval' | 'clearInterval'>;
  document: Pick<Document, 'addEventListener' | 'removeEventListener' | 'visibilityState'>;
  now(): number;
}

function browserEnvironment(): LockWatchEnvironment {
  return { window, document, now: () => Date.now() };
}

/**
 * Starts watching a session that has just opened: the activity clock starts now, so time spent before
 * the sign-in never counts. Calls `onLock` at most once, then stops by itself; the returned function
 * stops it earlier (manual lock, unmount).
 */
export function watchForLocks(
  onLock: (reason: AutoLockReason) => void,
  env: LockWatchEnvironment = browserEnvironment(),
): () => void {
  let lastActivity = env.now();
  let hiddenSince: number | undefined;
  let stopped = false;

  const noteActivity = () => {
    lastActivity = env.now();
  };
  const lock = (reason: AutoLockReason) => {
    if (stopped) return;
    stop();
    onLock(reason);
  };
  const check = () => {
    if (inactivityExpired(env.now(), lastActivity)) lock(LOCK_REASONS.inactivite);
  };
  const visibilityChanged = () => {
    if (env.document.visibilityState === 'hidden') {
      hiddenSince = env.now();
    } else if (backgroundExpired(env.now(), hiddenSince)) {
      lock(LOCK_REASONS.arrierePlan);
    } else {
      hiddenSince = undefined;
    }
  };

  // Capture phase: a control that stops propagation still counts as activity.
  env.window.addEventListener('pointerdown', noteActivity, true);
  env.window.addEventListener('keydown', noteActivity, true);
  env.document.addEventListener('visibilitychange', visibilityChanged);
  const timer = env.window.setInterval(check, LOCK_CHECK_PERIOD_MS);

  function stop() {
    if (stopped) return;
    stopped = true;
    env.window.removeEventListener('pointerdown', noteActivity, true);
    env.window.removeEventListener('keydown', noteActivity, true);
    env.document.removeEventListener('visibilitychange', visibilityChanged);
    env.window.clearInterval(timer);
  }
  return stop;
}
