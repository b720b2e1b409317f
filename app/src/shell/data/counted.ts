// Which records the dashboard speaks of: the same rule as the tables' counters.

/** Only a training flag exactly on leaves a record out. */
export function isCounted(record: { est_formation?: unknown }): boolean {
  return record.est_formation !== true;
}
