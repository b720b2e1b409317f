// Building account records. Pure: the salt, digests, identifier and instant are handed in.

import type { Role } from './roles';
import type { Account } from './types';

export const COLLABORATOR_FIELDS_ERROR =
  "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.";
export const DUPLICATE_IDENTIFIER_ERROR = 'Cet identifiant existe déjà sur cet appareil.';
export const MIN_PASSWORD_LENGTH = 6;

export interface CollaboratorInput {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: Exclude<Role, 'proprietaire'>;
  telephoneWhatsapp: string;
}

/** Identifiers are unique on the device without regard to case. */
export function identifierTaken(accounts: readonly Account[], identifiant: string): boolean {
  const wanted = identifiant.toLowerCase();
  return accounts.some((account) => String(account.identifiant).toLowerCase() === wanted);
}

/** The owner's `nom_complet`: the signatory's name, or the identifier when there is none. */
export function ownerFullName(identifiant: string, signataireNom: string): string {
  return signataireNom !== '' ? signataireNom : identifiant;
}

export function ownerRecord(fields: {
  id: string;
  identifiant: string;
  nomComplet: string;
  selHex: string;
  pinHashHex: string;
  creeLe: string;
}): Account {
  return {
    id: fields.id,
    identifiant: fields.identifiant,
    nom_complet: fields.nomComplet,
    role: 'proprietaire',
    sel_hex: fields.selHex,
    pin_hash_hex: fields.pinHashHex,
    actif: true,
    cree_le: fields.creeLe,
  };
}

export function collaboratorRecord(fields: {
  id: string;
  input: CollaboratorInput;
  selHex: string;
  pinHashHex: string;
  motDePasseHashHex: string;
  creeLe: string;
}): Account {
  return {
    id: fields.id,
    identifiant: fields.input.identifiant.trim().toLowerCase(),
    nom_complet: fields.input.nomComplet.trim(),
    role: fields.input.role,
    sel_hex: fields.selHex,
    pin_hash_hex: fields.pinHashHex,
    mot_de_passe_hash_hex: fields.motDePasseHashHex,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: fields.input.telephoneWhatsapp.trim(),
    cree_le: fields.creeLe,
  };
}
