// A clock that moves only when it is read or set, so that every instant it gives can be reproduced.

import type { Clock } from './instant';

export interface SteppingClock extends Clock {
  /** Moves the clock to this instant (earlier ones included). */
  set(epochMs: number): void;
}

/** Starts at `startMs` and moves on by `stepMs` at each reading (0 keeps it still). */
export function steppingClock(startMs: number, stepMs: number): SteppingClock {
  let current = startMs;
  return {
    now() {
      const reading = new Date(current);
      current += stepMs;
      return reading;
    },
    set(epochMs) {
      current = epochMs;
    },
  };
}
