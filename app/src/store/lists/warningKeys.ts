// Which records the dashboard's warnings may list, kept in their side entries so that a refresh reads
// those records alone instead of two whole tables: import files still in the port, keyed by the day
// their free time ends, and invoices with a balance due. The warnings' own rules then decide, on those
// records only, exactly as they would on the whole tables.

import { checkDate, readNumber } from '../../catalogue';

export const DOSSIERS_TABLE = 'dossiers_transit';
export const FACTURES_TABLE = 'factures_transit';
/** The last clearance stage: the goods have left the port, free time no longer matters. */
export const STATUT_ENLEVE = 'BAE obtenu & Enlevé';
/** Key of every invoice with a balance due: they are all read. */
export const BALANCE_DUE = 'du';

function trimmedText(value: unknown): string {
  return value === undefined || value === null ? '' : String(value).trim();
}

/** The end of free time as AAAA-MM-JJ, when the date exists in the calendar. */
function freeTimeEnd(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const check = checkDate(value);
  return check.valide ? check.iso : undefined;
}

/** The side key of a record the warnings may list, or undefined for a record they never list. */
export function warningKeyOf(table: string, record: Readonly<Record<string, unknown>>): string | undefined {
  if (table === DOSSIERS_TABLE) {
    return trimmedText(record.statut) === STATUT_ENLEVE ? undefined : freeTimeEnd(record.date_franchise);
  }
  if (table === FACTURES_TABLE) return readNumber(record.reste_a_payer) > 0 ? BALANCE_DUE : undefined;
  return undefined;
}
