// A collaborator's session closes after 5 minutes without a pointer or key press (checked every 15
// seconds), or at once when the page is shown again after 5 minutes or more hidden.

export const COLLABORATOR_IDLE_MS = 5 * 60 * 1000;
export const COLLABORATOR_CHECK_PERIOD_MS = 15 * 1000;

export const MESSAGE_INACTIVITE = "Session Wi-Fi expirée après 5 minutes d'inactivité.";
export const MESSAGE_ARRIERE_PLAN = "Session Wi-Fi fermée après 5 minutes d'inactivité.";

export type CollaboratorExpiry = typeof MESSAGE_INACTIVITE | typeof MESSAGE_ARRIERE_PLAN;

export interface SessionWatchEnvironment {
  window: Pick<Window, 'addEventListener' | 'removeEventListener' | 'setInterval' | 'clearInterval'>;
  document: Pick<Document, 'addEventListener' | 'removeEventListener' | 'visibilityState'>;
  now(): number;
}

function browserEnvironment(): SessionWatchEnvironment {
  return { window, document, now: () => Date.now() };
}

/**
 * Starts with a fresh activity clock (a sign-in is activity); calls `onExpire` at most once, then stops
 * by itself. The returned function stops it earlier.
 */
export function watchCollaboratorSession(
  onExpire: (message: CollaboratorExpiry) => void,
  env: SessionWatchEnvironment = browserEnvironment(),
): () => void {
  let lastActivity = env.now();
  let hiddenSince: number | undefined;
  let stopped = false;

  const noteActivity = () => {
    lastActivity = env.now();
  };
  const expire = (message: CollaboratorExpiry) => {
    if (stopped) return;
    stop();
    onExpire(message);
  };
  const check = () => {
    // A hidden page is judged when it shows again, by the rule of hidden pages.
    if (hiddenSince !== undefined) return;
    if (env.now() - lastActivity >= COLLABORATOR_IDLE_MS) expire(MESSAGE_INACTIVITE);
  };
  const visibilityChanged = () => {
    if (env.document.visibilityState === 'hidden') {
      hiddenSince ??= env.now();
      return;
    }
    const hiddenFor = hiddenSince === undefined ? 0 : env.now() - hiddenSince;
    hiddenSince = undefined;
    if (hiddenFor >= COLLABORATOR_IDLE_MS) expire(MESSAGE_ARRIERE_PLAN);
  };

  // Capture phase: a control that stops propagation still counts as activity.
  env.window.addEventListener('pointerdown', noteActivity, true);
  env.window.addEventListener('keydown', noteActivity, true);
  env.document.addEventListener('visibilitychange', visibilityChanged);
  const timer = env.window.setInterval(check, COLLABORATOR_CHECK_PERIOD_MS);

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
