// The organisation identity reaches the workspace as whatever object the shell holds. Documents read
// from it only the fields they print, each of the expected kind, so that a damaged or older record can
// never put a number where text is drawn.

import type { DocumentIdentity } from './types';

function text(source: Record<string, unknown>, key: string): string {
  const value = source[key];
  return typeof value === 'string' ? value : '';
}

function flag(source: Record<string, unknown>, key: string): boolean {
  return source[key] === true;
}

function picture(source: Record<string, unknown>, key: string): { [key: string]: string } {
  const value = source[key];
  return typeof value === 'string' && value !== '' ? { [key]: value } : {};
}

export function documentIdentity(structure: unknown): DocumentIdentity {
  const source =
    typeof structure === 'object' && structure !== null ? (structure as Record<string, unknown>) : {};
  const niveaux = Array.isArray(source.niveaux)
    ? source.niveaux.filter((line): line is string => typeof line === 'string')
    : [];
  return {
    nomOrganisme: text(source, 'nomOrganisme'),
    niveaux,
    mentionsDroite: text(source, 'mentionsDroite'),
    afficherLogo: flag(source, 'afficherLogo'),
    villeSignature: text(source, 'villeSignature'),
    signataireFonction: text(source, 'signataireFonction'),
    signataireTitre: text(source, 'signataireTitre'),
    signataireNom: text(source, 'signataireNom'),
    apposerSignature: flag(source, 'apposerSignature'),
    apposerCachet: flag(source, 'apposerCachet'),
    ...picture(source, 'logoDataUrl'),
    ...picture(source, 'signatureDataUrl'),
    ...picture(source, 'cachetDataUrl'),
  };
}
