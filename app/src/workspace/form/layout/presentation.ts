// What the form shows around each input: the short label, the placeholder, the help line, the tooltip,
// and whether the field is narrow enough to share a phone row with its neighbour.

import { fieldLabel } from '../../../catalogue';
import type { FieldDefinition } from '../../../catalogue';

export interface FieldPresentation {
  readonly label: string;
  readonly labelComplet: string;
  readonly placeholder: string;
  readonly hint: string;
  readonly tooltip: string;
  readonly largeurEmEstimee: number;
  readonly compatibleDemiColonne: boolean;
}

type PresentedField = Pick<FieldDefinition, 'cle' | 'libelle' | 'type' | 'obligatoire' | 'court' | 'options'>;

export const TELEPHONE_EXAMPLE = '+242 06 612 34 56';
const TELEPHONE_KEY = /telephone|tel|whatsapp/i;
const PARENTHESISED = /\(([^)]*)\)/;
const UNHELPFUL_NOTES = ['fcfa', 'xaf', 'xof', 'cdf', 'auto'];
const HALF_COLUMN_MAX_EM = 8.6;
const HALF_COLUMN_OPTION_LENGTH = 20;

const WIDE_CHARACTERS = new Set('MW@#%');
const CAPITALS = new Set('ABCDEFGHIJKLMNOPQRSTUVWXYZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ');
const ROUND_LOWER = new Set('mw');
const THIN_CHARACTERS = new Set("il1!.,;:'’|()[] ");
const NARROW_CHARACTERS = new Set('frtj-/');

export function isTelephoneKey(cle: string): boolean {
  return TELEPHONE_KEY.test(cle);
}

function characterWidth(character: string): number {
  if (WIDE_CHARACTERS.has(character)) return 0.92;
  if (CAPITALS.has(character)) return 0.68;
  if (ROUND_LOWER.has(character)) return 0.78;
  if (THIN_CHARACTERS.has(character)) return 0.32;
  if (NARROW_CHARACTERS.has(character)) return 0.42;
  return 0.56;
}

/** Rough width in em of a label in the form's font, enough to tell whether it fits half a phone row. */
export function estimateLabelWidth(text: string): number {
  const sum = Array.from(text).reduce((total, character) => total + characterWidth(character), 0);
  return Math.round(sum * 100) / 100;
}

function withoutCurrencySuffix(label: string, devise: string): string {
  const suffix = ` (${devise})`;
  return devise !== '' && label.endsWith(suffix) ? label.slice(0, -suffix.length) : label;
}

function capitaliseFirst(text: string): string {
  const [first = '', ...rest] = Array.from(text);
  return first.toUpperCase() + rest.join('');
}

/**
 * Lower case for running text, except words that are written as they must stay: acronyms and signs
 * ("HAD", "BL", "NIU", "N°") and names with inner capitals ("WhatsApp").
 */
export function lowerCaseInSentence(text: string): string {
  return text.replace(/\S+/g, (word) => {
    const [, ...rest] = Array.from(word);
    const noLowerCase = word === word.toUpperCase() && word !== word.toLowerCase();
    const innerCapital = rest.some((character) => character !== character.toLowerCase());
    return (noLowerCase && Array.from(word).length >= 2) || innerCapital ? word : word.toLowerCase();
  });
}

function placeholderOf(field: PresentedField, label: string, devise: string): string {
  if (field.type === 'montant') return 'Ex. 25 000';
  if (field.type === 'entier') return 'Ex. 1';
  if (field.type === 'decimal') return 'Ex. 10,5';
  if (isTelephoneKey(field.cle)) return `Ex. ${TELEPHONE_EXAMPLE}`;
  if (field.type === 'textarea') return 'Précisions ou notes (facultatif)';
  return `Saisir ${lowerCaseInSentence(withoutCurrencySuffix(label, devise))}`;
}

function hintOf(field: PresentedField, label: string): string {
  const note = PARENTHESISED.exec(field.libelle)?.[1]?.trim() ?? '';
  if (note !== '' && !UNHELPFUL_NOTES.includes(note.toLowerCase())) return capitaliseFirst(note);
  switch (field.type) {
    case 'montant':
      return 'Chiffres uniquement (espaces auto)';
    case 'calcule':
      return 'Calcul automatique en temps réel';
    case 'select':
    case 'statut':
      return 'Choisir une option';
    case 'textarea':
      return 'Notes facultatives';
    default:
      return `Renseigner : ${lowerCaseInSentence(label)}`;
  }
}

function fitsHalfColumn(field: PresentedField, largeurEmEstimee: number): boolean {
  if (field.type === 'reference' || field.type === 'textarea') return false;
  if (largeurEmEstimee > HALF_COLUMN_MAX_EM) return false;
  if (['date', 'montant', 'entier', 'decimal', 'calcule', 'statut'].includes(field.type)) return true;
  if (field.type === 'select') {
    return (field.options ?? []).every((option) => Array.from(option).length <= HALF_COLUMN_OPTION_LENGTH);
  }
  return field.type === 'texte' && field.court === true;
}

export function presentField(field: PresentedField, devise: string): FieldPresentation {
  const label = fieldLabel(field, devise);
  const hint = hintOf(field, label);
  const largeurEmEstimee = estimateLabelWidth(field.obligatoire ? `${label} *` : label);
  return {
    label,
    labelComplet: field.libelle,
    placeholder: placeholderOf(field, label, devise),
    hint,
    tooltip: `${field.libelle} — ${hint}`,
    largeurEmEstimee,
    compatibleDemiColonne: fitsHalfColumn(field, largeurEmEstimee),
  };
}
