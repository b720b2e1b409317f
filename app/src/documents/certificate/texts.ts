// The texts of a training certificate or diploma, shared by the PDF and the on-screen sheet.

import type { ApplicationDefinition } from '../../catalogue';
import { ISSUER } from './issuer';

/** What the training screen asks for: a module certificate, or the diploma of all five modules. */
export interface CertificateRequest {
  /** "diplome" for the diploma; any other value is a module certificate. */
  readonly typeTitre: string;
  readonly apprenant: string;
  readonly moduleNom?: string;
  /** Out of 20; a missing note prints 0. */
  readonly note?: number;
  readonly reference: string;
  readonly dateReussite: string;
  readonly dateDelivrance: string;
}

export const BRAND = ISSUER.marque;
export const ISSUE_PLACE = 'Brazzaville';
export const MODULE_TOTAL = 5;
export const REQUIRED_NOTE = 14;

export function isDiploma(request: CertificateRequest): boolean {
  return request.typeTitre === 'diplome';
}

export function noteOf(request: CertificateRequest): number {
  return request.note ?? 0;
}

export function certificateTitle(request: CertificateRequest): string {
  return isDiploma(request)
    ? `DIPLÔME OFFICIEL ${BRAND} DE FIN DE FORMATION`
    : 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE';
}

/** The statement printed on the PDF. */
export function certificateStatement(
  request: CertificateRequest,
  application: ApplicationDefinition,
): string {
  if (isDiploma(request)) {
    return `${BRAND} certifie que ${request.apprenant} a complété et réussi avec succès l'ensemble des ${MODULE_TOTAL} modules de la formation officielle à l'utilisation de l'application métier ${application.nom} (v${application.version}).`;
  }
  return `${BRAND} certifie que ${request.apprenant} a réussi avec succès le module « ${request.moduleNom ?? ''} » de la formation officielle à l'utilisation de ${application.nom}, avec la note vérifiée de ${noteOf(request)}/20 (seuil requis : ${REQUIRED_NOTE}/20).`;
}

/** The shorter statement of the sheet the training screen shows before the PDF is made. */
export function sheetStatement(request: CertificateRequest, application: ApplicationDefinition): string {
  if (isDiploma(request)) {
    return `${BRAND} certifie que ${request.apprenant} a réussi l'intégralité des ${MODULE_TOTAL} modules de formation à l'utilisation de ${application.nom}.`;
  }
  return `${BRAND} certifie que ${request.apprenant} a réussi le module « ${request.moduleNom ?? ''} » de ${application.nom} avec la note vérifiée de ${noteOf(request)}/20.`;
}

/** Rows of the summary table: heading and value. */
export function certificateRows(
  request: CertificateRequest,
  application: ApplicationDefinition,
): readonly (readonly [string, string])[] {
  return [
    ['Application métier', `${application.nom} (v${application.version})`],
    isDiploma(request)
      ? ['Parcours validé', `Intégralité des ${MODULE_TOTAL} modules métier`]
      : ['Module validé', `${request.moduleNom ?? ''} — Note ${noteOf(request)}/20`],
    ['Date de réussite / Date de délivrance', `${request.dateReussite} / ${request.dateDelivrance}`],
  ];
}

export function certificateFileName(request: CertificateRequest): string {
  return `${isDiploma(request) ? 'Diplome' : 'Certificat'}-${BRAND}-${request.reference}.pdf`;
}
