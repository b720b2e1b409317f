// Accounts and invitations changed on the sharing server (first-access credentials, invitation
// statuses), merged into the owner's own. The server is the authority only for what it changes; the
// owner's later decisions (a revoked account, a newer invitation, a code validated here) are kept.

import type { Account } from '../../accounts';
import type { Invitation } from './invitations';

/** The fields a collaborator's first sign-in changes on the server. */
const SERVER_ACCOUNT_FIELDS = ['sel_hex', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'premier_acces'] as const;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function sameFields(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].every((key) => a[key] === b[key]);
}

/**
 * The accounts to store: for each account of the server's list that this device knows, the local one
 * with the server's credentials and first-access flag; one it does not know, as the server has it.
 * Accounts that would not change are left out, so an unchanged list writes nothing.
 */
export function accountsToStore(local: readonly Account[], server: readonly unknown[]): Account[] {
  const byId = new Map(local.map((account) => [account.id, account]));
  const changed: Account[] = [];
  for (const element of server) {
    if (!isObject(element) || typeof element.id !== 'string' || element.id === '') continue;
    const known = byId.get(element.id);
    if (!known) {
      if (typeof element.identifiant === 'string') changed.push(element as unknown as Account);
      continue;
    }
    const merged: Record<string, unknown> = { ...known };
    for (const field of SERVER_ACCOUNT_FIELDS) {
      if (field in element) merged[field] = element[field];
    }
    if (!sameFields(merged, known as unknown as Record<string, unknown>))
      changed.push(merged as unknown as Account);
  }
  return changed;
}

const STAGES: Readonly<Record<string, number>> = { active: 0, reservee: 1, expiree: 2, consommee: 3 };

function stage(statut: unknown): number {
  return typeof statut === 'string' ? (STAGES[statut] ?? 0) : 0;
}

function key(invitation: Pick<Invitation, 'code' | 'cree_le'>): string {
  return `${String(invitation.code)}|${String(invitation.cree_le)}`;
}

/**
 * The owner's list after the server's: each invitation at the furthest status either side reached
 * (a status only moves forward), the server's unknown ones added, the owner's newer ones kept, newest
 * first, at most `limit`.
 */
export function mergeInvitations(
  local: readonly Invitation[],
  server: readonly Invitation[],
  limit: number,
): Invitation[] {
  const merged = new Map<string, Invitation>();
  for (const invitation of local) merged.set(key(invitation), invitation);
  for (const invitation of server) {
    const known = merged.get(key(invitation));
    if (!known) merged.set(key(invitation), invitation);
    else if (stage(invitation.statut) > stage(known.statut))
      merged.set(key(invitation), { ...known, statut: invitation.statut });
  }
  return [...merged.values()]
    .sort((a, b) =>
      String(a.cree_le) < String(b.cree_le) ? 1 : String(a.cree_le) > String(b.cree_le) ? -1 : 0,
    )
    .slice(0, limit);
}
