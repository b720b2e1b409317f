// Which records the dashboard's warnings may list, kept in their side entries so that a refresh reads
// no record at all: import files still in the port, keyed by the day their free time ends, and invoices
// with a balance due, each with the few fields its card shows. The warnings' own rules then decide, on
// those entries only, exactly as they would on the whole tables.

import { checkDate, readNumber } from '../../catalogue';

export const DOSSIERS_TABLE = 'dossiers_transit';
export const FACTURES_TABLE = 'factures_transit';
/** The last clearance stage: the goods have left the port, free time no longer matters. */
export const STATUT_ENLEVE = 'BAE obtenu & Enlevé';
/** The tables whose side entries may carry a warning. */
export const WARNING_TABLES: readonly string[] = [DOSSIERS_TABLE, FACTURES_TABLE];
/** Key of every invoice with a balance due: they are all read. */
export const BALANCE_DUE = 'du';

/**
 * What a warning card shows of a record, under the record's own field keys and already in the form
 * the cards read them (trimmed texts, the balance as a number), so that the cards give the same
 * result from these as from the record.
 */
export type WarningFields = Readonly<Record<string, string | number>>;

export interface WarningSide {
  /** The side key: the day free time ends as AAAA-MM-JJ, or `BALANCE_DUE`. */
  readonly alerte: string;
  readonly carte: WarningFields;
}

function trimmedText(value: unknown): string {
  return value === undefined || value === null ? '' : String(value).trim();
}

/** The end of free time as AAAA-MM-JJ, when the date exists in the calendar. */
function freeTimeEnd(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const check = checkDate(value);
  return check.valide ? check.iso : undefined;
}

/** The side key and card fields of a record the warnings may list; undefined for one they never list. */
export function warningSideOf(
  table: string,
  record: Readonly<Record<string, unknown>>,
): WarningSide | undefined {
  if (table === DOSSIERS_TABLE) {
    if (trimmedText(record.statut) === STATUT_ENLEVE) return undefined;
    const alerte = freeTimeEnd(record.date_franchise);
    if (alerte === undefined) return undefined;
    return {
      alerte,
      carte: {
        numero_dossier: trimmedText(record.numero_dossier),
        importateur: trimmedText(record.importateur),
        date_franchise: trimmedText(record.date_franchise),
      },
    };
  }
  if (table === FACTURES_TABLE) {
    const reste = readNumber(record.reste_a_payer);
    if (reste <= 0) return undefined;
    return {
      alerte: BALANCE_DUE,
      carte: { nom_client: trimmedText(record.nom_client), reste_a_payer: reste },
    };
  }
  return undefined;
}
