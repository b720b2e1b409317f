// The dashboard's two warnings, worked out from the records the counts are made of and the day's date:
// import files whose port free time runs out (demurrage starts) and clients whose invoices are unpaid.

import { checkDate, readNumber } from '../../catalogue';
import type { RecordValues } from '../../catalogue';
import { STATUT_ENLEVE } from '../../store';

export { STATUT_ENLEVE };
/** Days before the end of free time from which a file is listed. */
export const JOURS_AVANT_FIN_FRANCHISE = 3;
export const CLIENTS_LISTES = 5;

const DAY_MS = 86_400_000;
const collator = new Intl.Collator('fr');

export interface FranchiseAlert {
  readonly id: string;
  readonly numeroDossier: string;
  readonly importateur: string;
  readonly dateFranchise: string;
  /** Days from today to the end of free time: 0 today, negative once passed. */
  readonly joursRestants: number;
}

export interface ClientAlert {
  /** The name as typed on the invoices, trimmed; empty when none was typed. */
  readonly nomClient: string;
  readonly resteAPayer: number;
}

/** The last day of free time a file may end on to be listed today, as AAAA-MM-JJ; null for a bad date. */
export function lastListedFreeTimeDay(aujourdhui: string): string | null {
  const today = dayNumber(aujourdhui);
  if (today === null) return null;
  return new Date((today + JOURS_AVANT_FIN_FRANCHISE) * DAY_MS).toISOString().slice(0, 10);
}

/** Day number of a JJ/MM/AAAA text that exists in the calendar, else null. */
export function dayNumber(text: unknown): number | null {
  if (typeof text !== 'string') return null;
  const check = checkDate(text);
  if (!check.valide || !check.iso) return null;
  const [year, month, day] = check.iso.split('-').map(Number);
  return Date.UTC(year ?? 0, (month ?? 1) - 1, day ?? 1) / DAY_MS;
}

function text(value: unknown): string {
  return value === undefined || value === null ? '' : String(value).trim();
}

/** The warning a file gives on day `today` (a day number), or null when it is not listed. */
export function franchiseAlertOf(dossier: RecordValues, today: number): FranchiseAlert | null {
  if (text(dossier.statut) === STATUT_ENLEVE) return null;
  const end = dayNumber(dossier.date_franchise);
  if (end === null || end - today > JOURS_AVANT_FIN_FRANCHISE) return null;
  return {
    id: text(dossier.id),
    numeroDossier: text(dossier.numero_dossier),
    importateur: text(dossier.importateur),
    dateFranchise: text(dossier.date_franchise),
    joursRestants: end - today,
  };
}

/** Most urgent first; files of the same day by number, then by id so that the order is always the same. */
export function compareFranchiseAlerts(a: FranchiseAlert, b: FranchiseAlert): number {
  return (
    a.joursRestants - b.joursRestants ||
    collator.compare(a.numeroDossier, b.numeroDossier) ||
    collator.compare(a.id, b.id)
  );
}

/**
 * Files still in the port whose free time ends within three days or has passed, most urgent first.
 * A missing or impossible date is left out: nothing can be said about it. `aujourdhui` is JJ/MM/AAAA.
 */
export function franchiseAlerts(dossiers: readonly RecordValues[], aujourdhui: string): FranchiseAlert[] {
  const today = dayNumber(aujourdhui);
  if (today === null) return [];
  const alerts: FranchiseAlert[] = [];
  for (const dossier of dossiers) {
    const alert = franchiseAlertOf(dossier, today);
    if (alert) alerts.push(alert);
  }
  return alerts.sort(compareFranchiseAlerts);
}

/** "J-2" before the last day, "Aujourd'hui" on it, "Dépassée de 4 j" after it. */
export function franchiseLabel(joursRestants: number): string {
  if (joursRestants > 0) return `J-${joursRestants}`;
  if (joursRestants === 0) return "Aujourd'hui";
  return `Dépassée de ${-joursRestants} j`;
}

/**
 * Balances still due, summed per client over the invoices that have one, largest first. Sums are kept
 * exact and only rounded for display, so two halves make one unit rather than two.
 */
export function clientAlerts(factures: readonly RecordValues[], limite = CLIENTS_LISTES): ClientAlert[] {
  const totals = new Map<string, number>();
  for (const facture of factures) {
    const reste = readNumber(facture.reste_a_payer);
    if (reste <= 0) continue;
    const nom = text(facture.nom_client);
    totals.set(nom, (totals.get(nom) ?? 0) + reste);
  }
  return [...totals]
    .map(([nomClient, resteAPayer]) => ({ nomClient, resteAPayer }))
    .sort((a, b) => b.resteAPayer - a.resteAPayer || collator.compare(a.nomClient, b.nomClient))
    .slice(0, limite);
}
