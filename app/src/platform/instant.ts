// The current instant behind a seam, so that ordering and a clock set back can be reproduced.

export interface Clock {
  now(): Date;
}

export const systemClock: Clock = { now: () => new Date() };

/** ISO 8601 in UTC with milliseconds and the suffix Z, e.g. 2026-11-29T08:15:02.431Z. */
export function isoInstant(date: Date): string {
  return date.toISOString();
}

export function currentInstant(clock: Clock = systemClock): string {
  return isoInstant(clock.now());
}
