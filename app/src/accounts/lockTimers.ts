// Inactivity and background locks: a check every 15 seconds locks once 15 minutes have passed without a
// pointer or key press, and a window shown again after 15 minutes hidden locks at once.

import { browserIdleEnvironment, watchIdle } from '../platform/idleWatch';
import type { IdleWatchEnvironment } from '../platform/idleWatch';
import { LOCK_REASONS } from './session';

export const LOCK_DELAY_MS = 15 * 60 * 1000;
export const LOCK_CHECK_PERIOD_MS = 15 * 1000;

export type AutoLockReason = typeof LOCK_REASONS.inactivite | typeof LOCK_REASONS.arrierePlan;

/**
 * Starts watching a session that has just opened. Calls `onLock` at most once, then stops by itself;
 * the returned function stops it earlier (manual lock, unmount).
 */
export function watchForLocks(
  onLock: (reason: AutoLockReason) => void,
  env: IdleWatchEnvironment = browserIdleEnvironment(),
): () => void {
  return watchIdle(
    { idleMs: LOCK_DELAY_MS, checkPeriodMs: LOCK_CHECK_PERIOD_MS, checkWhileHidden: true },
    (end) => onLock(end === 'inactivite' ? LOCK_REASONS.inactivite : LOCK_REASONS.arrierePlan),
    env,
  );
}
