// What the training screen asks of a certificate: a module's from its stored progress, or the diploma,
// which is never stored and gets a new reference at each opening.

import { dateTextOf } from '../catalogue';
import type { ModuleDefinition } from '../catalogue';
import type { CertificateRequest } from '../documents';
import { lastFourDigits } from './grading';
import type { ModuleProgress } from './progress';

/** Printed when a passed module has somehow lost its note. */
const DEFAULT_CERTIFICATE_NOTE = 16;

export function moduleCertificateRequest(
  module: ModuleDefinition,
  progress: ModuleProgress | undefined,
  apprenant: string,
  codeCourt: string,
  maintenant: Date,
): CertificateRequest {
  const today = dateTextOf(maintenant);
  return {
    typeTitre: 'certificat',
    apprenant,
    moduleNom: module.nom,
    note: progress?.note ?? DEFAULT_CERTIFICATE_NOTE,
    reference: progress?.reference ?? `CERT-${codeCourt}-${module.id.toUpperCase()}`,
    dateReussite: progress?.date_reussite ?? today,
    dateDelivrance: progress?.date_delivrance ?? today,
  };
}

/**
 * The reference is made from the last four digits of the instant, which come round every ten seconds:
 * an opening that would repeat the previous reference takes the next number instead, so that each
 * opening shows a new one.
 */
export function diplomaRequest(
  apprenant: string,
  codeCourt: string,
  maintenant: Date,
  referencePrecedente?: string,
): CertificateRequest {
  const today = dateTextOf(maintenant);
  let reference = `DIPL-${codeCourt}-${lastFourDigits(maintenant)}`;
  if (reference === referencePrecedente) {
    reference = `DIPL-${codeCourt}-${lastFourDigits(new Date(maintenant.getTime() + 1))}`;
  }
  return {
    typeTitre: 'diplome',
    apprenant,
    reference,
    dateReussite: today,
    dateDelivrance: today,
  };
}
