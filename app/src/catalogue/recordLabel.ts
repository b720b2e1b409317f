// The short text that names one record (reference values, suggestions, confirmations). The key list
// covers every vocabulary the record store may hold, not only this catalogue's fields.

import type { RecordValues } from './types';

const LABEL_KEYS: readonly string[] = [
  'numero_evenement',
  'numero_contrat',
  'immatriculation',
  'nom_complet',
  'designation',
  'libelle',
  'numero_dossier',
  'code_client',
  'code_produit',
  'reference_article',
  'numero',
];

const IDENTIFYING_PREFIX = /^(?:numero|reference|code)/;

function trimmedText(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') {
    return String(value).trim();
  }
  return '';
}

export function recordLabel(record: RecordValues): string {
  for (const key of LABEL_KEYS) {
    const label = trimmedText(record[key]);
    if (label !== '') return label;
  }
  for (const [key, value] of Object.entries(record)) {
    if (!IDENTIFYING_PREFIX.test(key)) continue;
    const label = trimmedText(value);
    if (label !== '') return label;
  }
  return trimmedText(record.id);
}
