// Data of the field label builder. Patterns are compiled without the `u` flag on purpose: `\b` then
// treats only ASCII letters, digits and `_` as word characters (an accented letter never makes a word
// boundary), while the `i` flag still folds the case of accented letters.

export interface LabelPattern {
  readonly motif: RegExp;
  readonly court: string;
}

/** Whole-label patterns, first match wins. Only rows whose pattern is known are listed. */
export const LABEL_PATTERNS: readonly LabelPattern[] = [
  { motif: /^num[ée]ro\s+interne$/i, court: 'N° interne' },
  { motif: /^cat[ée]gorie\s+(?:de|du)\s+v[ée]hicule(\s+concern[ée])?$/i, court: 'Catégorie' },
  { motif: /^%\s*propri[ée]taire.*$/i, court: 'Propriétaire (%)' },
  { motif: /^montant\s+restant\s+[àa]\s+payer$/i, court: 'Reste dû' },
  { motif: /^nom\s+de\s+votre\s+entreprise(?:\s*\/\s*structure)?$/i, court: 'Entreprise' },
  { motif: /^ville\s+de\s+signature$/i, court: 'Ville' },
  { motif: /^informations\s+compl[ée]mentaires$/i, court: 'Observations' },
];

export interface RewriteRule {
  readonly motif: RegExp;
  readonly remplacement: string;
}

/** Applied in order, each to every occurrence. */
export const REWRITE_RULES: readonly RewriteRule[] = [
  { motif: /\s*\([^)]*(?:FCFA|XAF|XOF|CDF|USD|EUR|F\s*CFA)[^)]*\)/gi, remplacement: '' },
  { motif: /\s*\([^)]*\)/gi, remplacement: '' },
  { motif: /\bNum[ée]ro\s+d['’]/gi, remplacement: 'N° ' },
  { motif: /\bNum[ée]ro\s+de\s+la\s+/gi, remplacement: 'N° ' },
  { motif: /\bNum[ée]ro\s+du\s+/gi, remplacement: 'N° ' },
  { motif: /\bNum[ée]ro\s+de\s+/gi, remplacement: 'N° ' },
  { motif: /\bNum[ée]ro\s+/gi, remplacement: 'N° ' },
  { motif: /\bDate\s+d['’]expiration\s+(?:de\s+l['’]|de\s+la\s+|du\s+)?/gi, remplacement: 'Fin ' },
  { motif: /\bDate\s+de\s+mise\s+en\s+/gi, remplacement: 'Date ' },
  { motif: /\bDate\s+pr[ée]vue\s+de\s+/gi, remplacement: 'Date ' },
  { motif: /\bMontant\s+total\s+/gi, remplacement: 'Total ' },
  { motif: /\bMontant\s+restant\s+[àa]\s+/gi, remplacement: 'Reste à ' },
  { motif: /\bMontant\s+du\s+/gi, remplacement: '' },
  { motif: /\bMontant\s+de\s+la\s+/gi, remplacement: '' },
  { motif: /\bMontant\s+des\s+/gi, remplacement: '' },
  { motif: /\bQuantit[ée]\s+totale\s+/gi, remplacement: 'Qté ' },
  { motif: /\bNombre\s+total\s+de\s+/gi, remplacement: 'Nb ' },
  { motif: /\bNombre\s+de\s+/gi, remplacement: 'Nb ' },
  { motif: /\bR[ée]f[ée]rence\s+(?:du\s+|de\s+la\s+|d['’])?/gi, remplacement: 'Réf. ' },
  { motif: /\br[ée]capitulative\s+/gi, remplacement: '' },
  { motif: /\bd[ée]ductibles\s+admises\b/gi, remplacement: 'déductibles' },
  { motif: /\br[ée]elle\s+du\s+/gi, remplacement: '' },
  { motif: /\bcalcul[ée]e?\b/gi, remplacement: '' },
  { motif: /\bactuellement\s+/gi, remplacement: '' },
  { motif: /\bconcern[ée]e?s?\b/gi, remplacement: '' },
  { motif: /\bofficielle?\b/gi, remplacement: '' },
  { motif: /\bconstat[ée]e?s?\b/gi, remplacement: '' },
  { motif: /\benregistr[ée]e?s?\b/gi, remplacement: '' },
  { motif: /\s{2,}/gi, remplacement: ' ' },
];

/** Dropped from the end of a label cut to length. */
export const SMALL_WORDS: readonly string[] = [
  'de',
  'du',
  'des',
  'la',
  'le',
  'les',
  "d'",
  "l'",
  'et',
  'ou',
  'en',
  'à',
  'pour',
];

/** Recognised currency codes, "F CFA" with any spacing included. */
export const CURRENCY_CODE = 'FCFA|XAF|XOF|CDF|USD|EUR|F\\s*CFA';

/** Fixed one-word column headers, first match wins. */
export const HEADER_RULES: readonly { readonly motif: RegExp; readonly entete: string }[] = [
  { motif: /^immatriculation/i, entete: 'Véhicule' },
  { motif: /^num[ée]ro|n°/i, entete: 'Réf.' },
  { motif: /^cat[ée]gorie/i, entete: 'Cat.' },
  { motif: /^conducteur/i, entete: 'Conducteur' },
  { motif: /^statut/i, entete: 'Statut' },
  { motif: /^date/i, entete: 'Date' },
  { motif: /^montant\s+r[ée]ellement\s+vers[ée]/i, entete: 'Versé' },
  { motif: /^montant\s+attendu/i, entete: 'Attendu' },
  { motif: /^reste\s+[àa]\s+verser|arri[ée]r/i, entete: 'Arriéré' },
  { motif: /^solde/i, entete: 'Solde' },
  { motif: /^co[ûu]t\s+total/i, entete: 'Coût' },
  { motif: /^montant/i, entete: 'Montant' },
  { motif: /^prix/i, entete: 'Prix' },
];
