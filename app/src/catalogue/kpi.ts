// Builders of the KPI formulas. The status test is an exact text comparison: a record without a
// status is never equal to any option, so it is never left out by an exclusion.

import { readNumber } from './numbers';
import type { KpiFormula, RecordValues } from './types';

function hasStatus(record: RecordValues, statut: string): boolean {
  const value = record.statut;
  return value !== undefined && value !== null && String(value) === statut;
}

export function countAll(): KpiFormula {
  return (records) => records.length;
}

export function countWithStatus(statut: string): KpiFormula {
  return (records) => records.filter((record) => hasStatus(record, statut)).length;
}

export function sumExceptStatus(cle: string, statutExclu: string): KpiFormula {
  return (records) =>
    records
      .filter((record) => !hasStatus(record, statutExclu))
      .reduce((total, record) => total + readNumber(record[cle]), 0);
}

/** Entries minus exits, record by record, over the records not carrying `statutExclu`. */
export function netSumExceptStatus(cleEntree: string, cleSortie: string, statutExclu: string): KpiFormula {
  return (records) =>
    records
      .filter((record) => !hasStatus(record, statutExclu))
      .reduce((total, record) => total + readNumber(record[cleEntree]) - readNumber(record[cleSortie]), 0);
}

/**
 * Average of max(0, price − cost) over the records not carrying `statutExclu`, rounded half up; 0 when
 * none. Recomputed from its operands so a stale or negative stored margin cannot skew it.
 */
export function averageMarginExceptStatus(clePrix: string, cleCout: string, statutExclu: string): KpiFormula {
  return (records) => {
    const retained = records.filter((record) => !hasStatus(record, statutExclu));
    if (retained.length === 0) return 0;
    const total = retained.reduce(
      (sum, record) => sum + Math.max(0, readNumber(record[clePrix]) - readNumber(record[cleCout])),
      0,
    );
    return Math.round(total / retained.length);
  };
}
