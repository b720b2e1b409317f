// How the audit screen shows journal entries and the outcome of a verification.

import type { ChainVerification } from '../../../store';

export const AUDIT_LIST_SIZE = 80;

/** 2026-11-29T08:15:02.431Z → 2026-11-29 08:15:02 (the time stays in UTC). */
export function auditTime(horodatage: string): string {
  return horodatage.replace('T', ' ').slice(0, 19);
}

export function shortDigest(hash: string): string {
  return hash.slice(0, 12);
}

export function verificationMessage(result: ChainVerification): string {
  return result.intact
    ? `Chaîne SHA-256 intacte (${result.total} entrées).`
    : `Anomalie détectée à l'index ${result.anomalieIndex ?? 0}.`;
}
