import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Mock } from 'vitest';
import { watchForLocks } from './lockTimers';
import type { IdleWatchEnvironment as LockWatchEnvironment } from '../platform/idleWatch';

const MINUTE = 60_000;
const INACTIVITY = "Verrouillage automatique après 15 minutes d'inactivité.";
const BACKGROUND = 'Verrouillage automatique après 15 minutes en arrière-plan.';

class FakeDocument extends EventTarget {
  visibilityState: DocumentVisibilityState = 'visible';
  set(state: DocumentVisibilityState) {
    this.visibilityState = state;
    this.dispatchEvent(new Event('visibilitychange'));
  }
}

let target: EventTarget;
let doc: FakeDocument;
let env: LockWatchEnvironment;
let onLock: Mock<(reason: string) => void>;

beforeEach(() => {
  vi.useFakeTimers({ now: Date.UTC(2026, 0, 5, 8, 0, 0) });
  target = new EventTarget();
  doc = new FakeDocument();
  env = {
    window: Object.assign(target, {
      setInterval: (fn: () => void, ms: number) => setInterval(fn, ms),
      clearInterval: (id: number) => clearInterval(id),
    }) as unknown as LockWatchEnvironment['window'],
    document: doc as unknown as LockWatchEnvironment['document'],
    now: () => Date.now(),
  };
  onLock = vi.fn();
});

afterEach(() => {
  vi.useRealTimers();
});

const press = (type: string) => target.dispatchEvent(new Event(type));

describe('inactivity lock', () => {
  it('locks between 15 minutes and 15 minutes 15 seconds after the last press, not at 14:50', () => {
    watchForLocks(onLock, env);
    vi.advanceTimersByTime(14 * MINUTE + 50_000);
    expect(onLock).not.toHaveBeenCalled();
    vi.advanceTimersByTime(25_000);
    expect(onLock).toHaveBeenCalledExactlyOnceWith(INACTIVITY);
  });

  it('counts pointer and key presses, not movement or scrolling', () => {
    watchForLocks(onLock, env);
    vi.advanceTimersByTime(10 * MINUTE);
    press('pointerdown');
    vi.advanceTimersByTime(10 * MINUTE);
    press('keydown');
    press('pointermove');
    press('wheel');
    vi.advanceTimersByTime(14 * MINUTE + 30_000);
    expect(onLock).not.toHaveBeenCalled();
    press('scroll');
    vi.advanceTimersByTime(45_000);
    expect(onLock).toHaveBeenCalledExactlyOnceWith(INACTIVITY);
  });

  it('never counts time spent before the session opened', () => {
    vi.setSystemTime(Date.now() + 40 * MINUTE);
    watchForLocks(onLock, env);
    vi.advanceTimersByTime(14 * MINUTE);
    expect(onLock).not.toHaveBeenCalled();
  });

  it('removes its listeners and its check once locked or stopped', () => {
    const stop = watchForLocks(onLock, env);
    stop();
    vi.advanceTimersByTime(60 * MINUTE);
    doc.set('hidden');
    vi.setSystemTime(Date.now() + 30 * MINUTE);
    doc.set('visible');
    expect(onLock).not.toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);

    watchForLocks(onLock, env);
    vi.advanceTimersByTime(16 * MINUTE);
    doc.set('hidden');
    vi.setSystemTime(Date.now() + 30 * MINUTE);
    doc.set('visible');
    expect(onLock).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('background lock', () => {
  it('locks on showing a window hidden for 20 minutes when no check ran meanwhile', () => {
    watchForLocks(onLock, env);
    doc.set('hidden');
    // A hidden page's timers may not run at all: move the clock without firing them.
    vi.setSystemTime(Date.now() + 20 * MINUTE);
    doc.set('visible');
    expect(onLock).toHaveBeenCalledExactlyOnceWith(BACKGROUND);
  });

  it('locks for inactivity when the check ran while hidden', () => {
    watchForLocks(onLock, env);
    doc.set('hidden');
    vi.advanceTimersByTime(20 * MINUTE);
    doc.set('visible');
    expect(onLock).toHaveBeenCalledExactlyOnceWith(INACTIVITY);
  });

  it('stays open after 10 minutes hidden and forgets that time', () => {
    watchForLocks(onLock, env);
    doc.set('hidden');
    vi.setSystemTime(Date.now() + 10 * MINUTE);
    doc.set('visible');
    press('pointerdown');
    vi.setSystemTime(Date.now() + 10 * MINUTE);
    doc.set('visible');
    expect(onLock).not.toHaveBeenCalled();
  });
});
