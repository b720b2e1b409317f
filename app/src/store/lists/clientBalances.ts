// The balances the dashboard's clients warning lists, summed per client in the invoices' own write
// transactions: one entry per client with a balance due in `soldes_clients`, so that a refresh reads one
// entry per client instead of the entry of every unpaid invoice. Only whole balances are summed, which
// keeps every sum exact in any order; a client with another balance due counts it in `inexactes`, and
// the warning is then worked out from the invoices' own entries, as it was before the sums.

import type { RecordValues } from '../../catalogue';
import type { ListEntry } from './listEntries';
import { BALANCE_DUE, FACTURES_TABLE } from './warningKeys';

export const BALANCE_STORE = 'soldes_clients';
export const BALANCE_STORE_LAYOUT = { name: BALANCE_STORE, keyPath: 'nom' } as const;

export interface ClientBalance {
  /** The client's name as the warning card shows it (trimmed). */
  readonly nom: string;
  /** The sum of the client's whole balances due. */
  readonly reste: number;
  /** Invoices of the client with a balance due, whole or not. */
  readonly factures: number;
  /** Those of them whose balance is not a whole number, left out of `reste`. */
  readonly inexactes: number;
}

interface Change {
  reste: number;
  factures: number;
  inexactes: number;
}
type InvoiceSide = Pick<ListEntry, 'table' | 'formation' | 'alerte' | 'carte'>;

/** What an invoice's side entry adds to its client's balance; undefined when it adds nothing. */
function shareOf(entry: InvoiceSide | undefined): { nom: string; reste: number } | undefined {
  if (!entry || entry.table !== FACTURES_TABLE || entry.formation === 1 || entry.alerte !== BALANCE_DUE) {
    return undefined;
  }
  const reste = entry.carte?.reste_a_payer;
  return {
    nom: String(entry.carte?.nom_client ?? ''),
    reste: typeof reste === 'number' ? reste : Number.NaN,
  };
}

/** The changes that writes of invoices make to their clients' balances. */
export class BalanceChanges {
  readonly byClient = new Map<string, Change>();

  add(entry: InvoiceSide | undefined, step: 1 | -1): void {
    const share = shareOf(entry);
    if (!share) return;
    const change = this.byClient.get(share.nom) ?? { reste: 0, factures: 0, inexactes: 0 };
    this.byClient.set(share.nom, change);
    change.factures += step;
    if (Number.isSafeInteger(share.reste)) change.reste += step * share.reste;
    else change.inexactes += step;
  }

  /** The clients whose balance changes, without those whose changes cancel out. */
  changed(): [string, Change][] {
    return [...this.byClient].filter(
      ([, change]) => change.reste !== 0 || change.factures !== 0 || change.inexactes !== 0,
    );
  }
}

/** The stored balance of a client after a change; undefined once it has no invoice left. */
export function changedBalance(
  nom: string,
  stored: ClientBalance | undefined,
  change: Change,
): ClientBalance | undefined {
  const factures = (stored?.factures ?? 0) + change.factures;
  if (factures <= 0) return undefined;
  return {
    nom,
    reste: (stored?.reste ?? 0) + change.reste,
    factures,
    inexactes: (stored?.inexactes ?? 0) + change.inexactes,
  };
}

function isSummed(entry: unknown): entry is ClientBalance {
  const balance = entry as Partial<ClientBalance> | undefined;
  return (
    typeof balance?.nom === 'string' &&
    Number.isSafeInteger(balance.reste) &&
    (balance.reste as number) > 0 &&
    Number.isSafeInteger(balance.factures) &&
    (balance.factures as number) > 0 &&
    balance.inexactes === 0
  );
}

/**
 * The rows the clients warning is worked out from, one per client with its summed balance: the same
 * warning as from every unpaid invoice. Undefined when a balance is not an exact sum of whole numbers.
 */
export function balanceRows(entries: readonly unknown[]): RecordValues[] | undefined {
  if (!entries.every(isSummed)) return undefined;
  return entries.map((entry) => ({ nom_client: entry.nom, reste_a_payer: entry.reste }));
}

/** How many invoices the balances count, for the check against the invoices' own entries. */
export function countedInvoices(entries: readonly unknown[]): number {
  let total = 0;
  for (const entry of entries) total += (entry as Partial<ClientBalance>).factures ?? 0;
  return total;
}
