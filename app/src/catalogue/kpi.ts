// Builders of the KPI formulas. The status test is an exact text comparison: a record without a
// status is never equal to any option, so it is never left out by an exclusion.

import { readNumber } from './numbers';
import type { KpiFormula, RecordValues } from './types';

function hasStatus(record: RecordValues, statut: string): boolean {
  const value = record.statut;
  // Nearly every status is a text already: no conversion for those, on lists of 100,000 records.
  if (typeof value === 'string') return value === statut;
  return value !== undefined && value !== null && String(value) === statut;
}

// The formulas run over the whole visible list whenever it changes: one pass each, with no copy of it.

export function countAll(): KpiFormula {
  return (records) => records.length;
}

export function countWithStatus(statut: string): KpiFormula {
  return (records) => {
    let count = 0;
    for (const record of records) if (hasStatus(record, statut)) count += 1;
    return count;
  };
}

export function sumExceptStatus(cle: string, statutExclu: string): KpiFormula {
  return (records) => {
    let total = 0;
    for (const record of records) if (!hasStatus(record, statutExclu)) total += readNumber(record[cle]);
    return total;
  };
}

/** Entries minus exits, record by record, over the records not carrying `statutExclu`. */
export function netSumExceptStatus(cleEntree: string, cleSortie: string, statutExclu: string): KpiFormula {
  return (records) => {
    let total = 0;
    for (const record of records) {
      if (!hasStatus(record, statutExclu))
        total += readNumber(record[cleEntree]) - readNumber(record[cleSortie]);
    }
    return total;
  };
}

/**
 * Average of max(0, price − cost) over the records not carrying `statutExclu`, rounded half up; 0 when
 * none. Recomputed from its operands so a stale or negative stored margin cannot skew it.
 */
export function averageMarginExceptStatus(clePrix: string, cleCout: string, statutExclu: string): KpiFormula {
  return (records) => {
    let total = 0;
    let retained = 0;
    for (const record of records) {
      if (hasStatus(record, statutExclu)) continue;
      total += Math.max(0, readNumber(record[clePrix]) - readNumber(record[cleCout]));
      retained += 1;
    }
    return retained === 0 ? 0 : Math.round(total / retained);
  };
}
