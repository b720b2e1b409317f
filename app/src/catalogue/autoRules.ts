// Values a new record receives before the user types anything. Both rules read the injected clock so
// that they can be checked at a fixed instant.

import { systemClock } from './clock';
import { today } from './dates';
import type { AutoRule, Clock } from './types';

/**
 * PREFIX-YYYY-NNNN: the local calendar year and the last four digits of the epoch milliseconds. Only a
 * default: records prepared a multiple of ten seconds apart share the suffix, and that is accepted.
 */
export function autoNumber(prefixe: string, clock: Clock = systemClock): string {
  const instant = clock.now();
  const millis = String(instant.getTime());
  return `${prefixe}-${instant.getFullYear()}-${millis.slice(-4).padStart(4, '0')}`;
}

export function evaluateAutoRule(rule: AutoRule, clock: Clock = systemClock): string {
  return rule.regle === 'numeroAuto' ? autoNumber(rule.prefixe, clock) : today(clock);
}
