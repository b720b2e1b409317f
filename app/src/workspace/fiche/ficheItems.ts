// What the record view shows: a heading naming the record and one item per field, in definition order.

import { fieldLabel, formatMoney, isAmountField } from '../../catalogue';
import type { FieldDefinition, ModuleDefinition } from '../../catalogue';
import type { StoredRecord } from '../../store';
import { valueText } from '../rules/valueText';

export const MISSING_VALUE = '—';
const LONG_VALUE = 26;

export interface FicheItem {
  readonly field: FieldDefinition;
  readonly label: string;
  /** The value as shown: money format, status text or text; "—" when missing. */
  readonly texte: string;
  /** On the phone's two columns, the item takes the whole row. */
  readonly pleineLigne: boolean;
  /** Shown in the money format, on one line. */
  readonly montant: boolean;
}

export function ficheHeading(config: ModuleDefinition, record: StoredRecord): string {
  const first = config.colonnes[0];
  const value = first === undefined ? '' : valueText(record[first]).trim();
  return `Fiche ${config.objetCentral} — ${value !== '' ? value : record.id.slice(0, 8)}`;
}

export function ficheItems(config: ModuleDefinition, record: StoredRecord, devise: string): FicheItem[] {
  return config.champs.map((field) => {
    const raw = record[field.cle];
    const text = valueText(raw);
    const montant = isAmountField(field);
    const texte = montant ? formatMoney(raw, devise) : text.trim() === '' ? MISSING_VALUE : text;
    return {
      field,
      label: fieldLabel(field, devise),
      texte,
      pleineLigne: field.type === 'textarea' || Array.from(texte).length > LONG_VALUE,
      montant,
    };
  });
}
