// The organisation identity: company name, country and currency, document header and signature block.
// Read as the defaults overlaid with whatever fields the stored record holds, so a record written by an
// older version, or restored from a backup, never leaves a field undefined.

import { findCountry } from '../catalogue';

export interface OrganisationIdentity {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

export const IDENTITY_KEY = 'structure';
export const DEFAULT_ORGANISATION_NAME = 'Mon Entreprise';
export const DEFAULT_SIGNATURE_CITY = 'Brazzaville';
export const DEFAULT_SIGNATORY_FUNCTION = 'Le Responsable';

/** The two header lines that follow from a country: its name, then its currency. */
export function countryMentions(paysCode: string): string {
  const country = findCountry(paysCode);
  return `${country.nom}\nDevise : ${country.deviseAffichee} (${country.devise})`;
}

export function defaultIdentity(): OrganisationIdentity {
  return {
    nomOrganisme: DEFAULT_ORGANISATION_NAME,
    niveaux: [],
    paysCode: 'CG',
    devise: 'FCFA',
    mentionsDroite: countryMentions('CG'),
    villeSignature: DEFAULT_SIGNATURE_CITY,
    signataireTitre: '',
    signataireNom: '',
    signataireFonction: DEFAULT_SIGNATORY_FUNCTION,
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}

const TEXT_FIELDS = [
  'nomOrganisme',
  'paysCode',
  'devise',
  'mentionsDroite',
  'villeSignature',
  'signataireTitre',
  'signataireNom',
  'signataireFonction',
] as const;
const FLAG_FIELDS = ['afficherLogo', 'apposerSignature', 'apposerCachet'] as const;
const IMAGE_FIELDS = ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'] as const;

/**
 * The identity from a stored value: defaults, overlaid with each stored field of the expected kind. A
 * field of the wrong kind is treated as missing, so that a damaged record cannot put a number where
 * documents expect text.
 */
export function identityFromStored(stored: unknown): OrganisationIdentity {
  const identity = defaultIdentity();
  if (typeof stored !== 'object' || stored === null) return identity;
  const source = stored as Record<string, unknown>;
  for (const field of TEXT_FIELDS) {
    const value = source[field];
    if (typeof value === 'string') identity[field] = value;
  }
  for (const field of FLAG_FIELDS) {
    const value = source[field];
    if (typeof value === 'boolean') identity[field] = value;
  }
  for (const field of IMAGE_FIELDS) {
    const value = source[field];
    if (typeof value === 'string') identity[field] = value;
  }
  const niveaux = source.niveaux;
  if (Array.isArray(niveaux) && niveaux.every((line) => typeof line === 'string')) {
    identity.niveaux = [...niveaux];
  }
  return identity;
}

/**
 * The identity with another country: its code, its currency label and the two header lines, replacing
 * any header text edited by hand. An unknown code means the Republic of the Congo.
 */
export function withCountry(identity: OrganisationIdentity, paysCode: string): OrganisationIdentity {
  const country = findCountry(paysCode);
  return {
    ...identity,
    paysCode: country.code,
    devise: country.deviseAffichee,
    mentionsDroite: countryMentions(country.code),
  };
}
