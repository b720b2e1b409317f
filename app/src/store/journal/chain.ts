// The hash chain of the audit journal: what is hashed, the journal order and the verification.

import { sha256HexSync } from '../../platform/crypto';
import type { ChainVerification, JournalEntry } from '../types';

/** `hash_precedent` of the first entry. */
export const GENESIS_HASH = '0'.repeat(64);

type ChainedFields = Pick<
  JournalEntry,
  'hash_precedent' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'
>;

/** "prev|horodatage|utilisateur|action|cible|details", each value as text. */
export function chainingText(entry: ChainedFields): string {
  return [entry.hash_precedent, entry.horodatage, entry.utilisateur, entry.action, entry.cible, entry.details]
    .map((value) => String(value))
    .join('|');
}

export function entryDigest(entry: ChainedFields): string {
  return sha256HexSync(chainingText(entry));
}

function compareText(a: unknown, b: unknown): number {
  const [left, right] = [String(a), String(b)];
  return left < right ? -1 : left > right ? 1 : 0;
}

/** Journal order: `horodatage` ascending, then `id` ascending (code-unit order, as the store sorts keys). */
export function compareJournalOrder(a: JournalEntry, b: JournalEntry): number {
  return compareText(a.horodatage, b.horodatage) || compareText(a.id, b.id);
}

/** Checks entries already in journal order; stops at the first one that breaks the chain. */
export function verifyOrderedEntries(entries: readonly JournalEntry[]): ChainVerification {
  let expectedPrevious = GENESIS_HASH;
  for (const [index, entry] of entries.entries()) {
    if (entry.hash_precedent !== expectedPrevious || entryDigest(entry) !== entry.hash_courant) {
      return { intact: false, total: entries.length, anomalieIndex: index };
    }
    expectedPrevious = entry.hash_courant;
  }
  return { intact: true, total: entries.length };
}
