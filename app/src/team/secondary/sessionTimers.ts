// A collaborator's session closes after 5 minutes without a pointer or key press (checked every 15
// seconds), or at once when the page is shown again after 5 minutes or more hidden.

import { browserIdleEnvironment, watchIdle } from '../../platform/idleWatch';
import type { IdleWatchEnvironment } from '../../platform/idleWatch';

export const COLLABORATOR_IDLE_MS = 5 * 60 * 1000;
export const COLLABORATOR_CHECK_PERIOD_MS = 15 * 1000;

export const MESSAGE_INACTIVITE = "Session Wi-Fi expirée après 5 minutes d'inactivité.";
export const MESSAGE_ARRIERE_PLAN = "Session Wi-Fi fermée après 5 minutes d'inactivité.";

export type CollaboratorExpiry = typeof MESSAGE_INACTIVITE | typeof MESSAGE_ARRIERE_PLAN;

/** Calls `onExpire` at most once, then stops by itself. The returned function stops it earlier. */
export function watchCollaboratorSession(
  onExpire: (message: CollaboratorExpiry) => void,
  env: IdleWatchEnvironment = browserIdleEnvironment(),
): () => void {
  return watchIdle(
    { idleMs: COLLABORATOR_IDLE_MS, checkPeriodMs: COLLABORATOR_CHECK_PERIOD_MS, checkWhileHidden: false },
    (end) => onExpire(end === 'inactivite' ? MESSAGE_INACTIVITE : MESSAGE_ARRIERE_PLAN),
    env,
  );
}
