// Idle watch of a signed-in page. Only pointer and key presses count as activity; a periodic check ends
// the watch once `idleMs` has passed without any, and a page shown again after `idleMs` or more hidden
// ends it at once.

export type IdleEnd = 'inactivite' | 'arriere-plan';

export interface IdleRules {
  idleMs: number;
  checkPeriodMs: number;
  /** When false, a hidden page is judged only when it shows again, by the rule of hidden pages. */
  checkWhileHidden: boolean;
}

export interface IdleWatchEnvironment {
  window: Pick<Window, 'addEventListener' | 'removeEventListener' | 'setInterval' | 'clearInterval'>;
  document: Pick<Document, 'addEventListener' | 'removeEventListener' | 'visibilityState'>;
  now(): number;
}

export function browserIdleEnvironment(): IdleWatchEnvironment {
  return { window, document, now: () => Date.now() };
}

/**
 * Starts with a fresh activity clock (a sign-in is activity, time before it never counts); calls `onEnd`
 * at most once, then stops by itself. The returned function stops it earlier.
 */
export function watchIdle(
  rules: IdleRules,
  onEnd: (end: IdleEnd) => void,
  env: IdleWatchEnvironment,
): () => void {
  let lastActivity = env.now();
  let hiddenSince: number | undefined;
  let stopped = false;

  const noteActivity = () => {
    lastActivity = env.now();
  };
  const end = (why: IdleEnd) => {
    if (stopped) return;
    stop();
    onEnd(why);
  };
  const check = () => {
    if (hiddenSince !== undefined && !rules.checkWhileHidden) return;
    if (env.now() - lastActivity >= rules.idleMs) end('inactivite');
  };
  const visibilityChanged = () => {
    if (env.document.visibilityState === 'hidden') {
      hiddenSince ??= env.now();
      return;
    }
    const hiddenFor = hiddenSince === undefined ? 0 : env.now() - hiddenSince;
    hiddenSince = undefined;
    if (hiddenFor >= rules.idleMs) end('arriere-plan');
  };

  // Capture phase: a control that stops propagation still counts as activity.
  env.window.addEventListener('pointerdown', noteActivity, true);
  env.window.addEventListener('keydown', noteActivity, true);
  env.document.addEventListener('visibilitychange', visibilityChanged);
  const timer = env.window.setInterval(check, rules.checkPeriodMs);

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
