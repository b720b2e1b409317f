// Short on-screen forms of field labels. Documents and CSV files keep the full `libelle`; forms, record
// views and phone lists need labels that fit a field or a narrow column.

import { DEFAULT_CURRENCY_LABEL } from './money';
import { CURRENCY_CODE, HEADER_RULES, LABEL_PATTERNS, REWRITE_RULES, SMALL_WORDS } from './labelRules';
import type { FieldDefinition } from './types';

type LabelledField = Pick<FieldDefinition, 'cle' | 'libelle' | 'type'>;

const COMMA_CUT_LENGTH = 24;
const GATHER_LENGTH = 22;
const HEADER_LENGTH = 13;

const PARENTHESISED_CODE = new RegExp(`\\s*\\(\\s*(?:${CURRENCY_CODE})\\s*\\)`, 'gi');
const PARENTHESISED_CODE_MENTION = /\s*\([^)]*(?:FCFA|XAF|XOF|CDF)[^)]*\)/gi;
const CODE_AS_WORD = new RegExp(`\\b(?:${CURRENCY_CODE})\\b`, 'i');
const SMALL_WORD_AT_END = new RegExp(`(?:^|\\s+)(?:${SMALL_WORDS.join('|')})$`, 'i');
const TRAILING_SEPARATOR = /(?:\s+[/&-]|\s*,)+$/;
const AMOUNT_KEY_PARTS = ['montant', 'solde', 'total', 'part_', 'reste', 'arriere', 'avance', 'cout', 'prix'];
const NON_AMOUNT_KEY_PARTS = ['moyenne', 'pct', 'pourcent'];

/** Length in characters, not UTF-16 units. */
function length(text: string): number {
  return Array.from(text).length;
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function capitaliseFirst(text: string): string {
  const [first = '', ...rest] = Array.from(text);
  return first.toUpperCase() + rest.join('');
}

function cutAtFirstPunctuation(text: string): string {
  return length(text) > COMMA_CUT_LENGTH ? text.replace(/\s*[,;:][\s\S]*$/, '') : text;
}

/**
 * A cut label must not end on a joining mark ("Prestation HAD /", "Détail quittances &"), nor on the
 * first word of an alternative cut in two ("N° facture / note" from "… / note débours").
 */
function withoutDanglingEnd(gathered: string, cut: boolean): string {
  const text = cut ? gathered.replace(/\s+\/\s+\S+$/, '') : gathered;
  const trimmed = text.replace(TRAILING_SEPARATOR, '');
  // The mark may have hidden a small word behind it: "Poids total de /".
  return trimmed === text ? text : trimmed.replace(SMALL_WORD_AT_END, '');
}

/** Keeps the leading words that fit, then drops a dangling small word ("de", "à"…) from the end. */
function shortenToWords(text: string): string {
  if (length(text) <= GATHER_LENGTH) return text;
  let gathered = '';
  let cut = false;
  for (const word of text.split(/\s+/)) {
    const next = gathered === '' ? word : `${gathered} ${word}`;
    if (length(next) > GATHER_LENGTH && length(gathered) >= 6) {
      cut = true;
      break;
    }
    gathered = next;
  }
  if (length(gathered) < 5) return text;
  return withoutDanglingEnd(gathered.replace(SMALL_WORD_AT_END, ''), cut) || text;
}

function rewrite(text: string): string {
  return REWRITE_RULES.reduce((current, rule) => current.replace(rule.motif, rule.remplacement), text);
}

function isAmountForLabel(field: LabelledField, fullLabel: string): boolean {
  if (field.type === 'montant') return true;
  if (field.type !== 'calcule') return false;
  const key = field.cle.toLowerCase();
  const named = CODE_AS_WORD.test(fullLabel) || AMOUNT_KEY_PARTS.some((part) => key.includes(part));
  return named && !NON_AMOUNT_KEY_PARTS.some((part) => key.includes(part));
}

function removeCurrencyMentions(text: string, devise: string): string {
  const withoutLabel =
    devise === '' ? text : text.replace(new RegExp(`\\(\\s*${escapeRegExp(devise)}\\s*\\)`, 'gi'), '');
  return withoutLabel
    .replace(PARENTHESISED_CODE, ' ')
    .replace(PARENTHESISED_CODE_MENTION, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

/** Short label of a field for forms and record views, with the currency suffix for amounts. */
export function fieldLabel(field: LabelledField, devise: string = DEFAULT_CURRENCY_LABEL): string {
  const fullLabel = (field.libelle || field.cle).trim();
  const baseLabel = fullLabel.replace(PARENTHESISED_CODE, '').trim();
  const pattern = LABEL_PATTERNS.find(({ motif }) => motif.test(baseLabel) || motif.test(fullLabel));
  const short = pattern
    ? pattern.court
    : shortenToWords(capitaliseFirst(cutAtFirstPunctuation(rewrite(baseLabel)).trim()));
  const cleaned = removeCurrencyMentions(short, devise);
  return isAmountForLabel(field, fullLabel) && devise !== '' ? `${cleaned} (${devise})` : cleaned;
}

/** One-word header of a phone-list column: a fixed word, or the label cut to at most 13 characters. */
export function columnHeader(field: Pick<FieldDefinition, 'libelle'> | undefined, cle: string): string {
  const text = (field?.libelle || cle).replace(/\s*\([^)]*\)/g, '').trim();
  const rule = HEADER_RULES.find(({ motif }) => motif.test(text));
  if (rule) return rule.entete;
  if (length(text) <= HEADER_LENGTH) return text;
  const firstWord = text.split(/\s+/)[0] ?? '';
  if (length(firstWord) >= 4 && length(firstWord) <= HEADER_LENGTH) return firstWord;
  return Array.from(text).slice(0, 12).join('');
}
