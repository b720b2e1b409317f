// Checks run when a record is saved. Each field keeps at most one message: the first that applies.

import { checkDate, readNumber } from '../../../catalogue';
import type { FieldDefinition, ModuleDefinition, RecordValues } from '../../../catalogue';
import { shownFields } from './formValues';
import type { FormValues } from './formValues';

export function requiredMessage(field: Pick<FieldDefinition, 'libelle'>): string {
  return `Le champ « ${field.libelle} » est obligatoire.`;
}

export function negativeMessage(field: Pick<FieldDefinition, 'libelle'>): string {
  return `Le champ « ${field.libelle} » ne peut pas être négatif.`;
}

export function isBlank(value: unknown): boolean {
  return value === undefined || value === null || String(value).trim() === '';
}

function messageFor(field: FieldDefinition, value: unknown): string | undefined {
  if (field.obligatoire && isBlank(value)) return requiredMessage(field);
  if (field.type === 'date' && !isBlank(value)) return checkDate(String(value)).erreur;
  const counted = field.type === 'entier' || field.type === 'montant';
  if (counted && value !== '' && readNumber(value) < 0) return negativeMessage(field);
  return undefined;
}

/** Messages by field key over the computed values; empty when the record may be written. */
export function validateRecord(module: ModuleDefinition, computed: RecordValues): Record<string, string> {
  const errors: Record<string, string> = {};
  for (const field of shownFields(module, computed)) {
    const message = messageFor(field, computed[field.cle]);
    if (message) errors[field.cle] = message;
  }
  return errors;
}

/**
 * The errors once `field` holds `value`: its required-field error goes as soon as it is filled, so the
 * form never scolds a field that is right; every other error waits for the next save.
 */
export function errorsAfterChange(
  errors: Readonly<Record<string, string>>,
  field: Pick<FieldDefinition, 'cle' | 'libelle'>,
  value: unknown,
): Readonly<Record<string, string>> {
  if (errors[field.cle] !== requiredMessage(field) || isBlank(value)) return errors;
  const kept = { ...errors };
  delete kept[field.cle];
  return kept;
}

/** What goes to the record write: never a sample once saved from the form, and the id when editing. */
export function recordToWrite(computed: RecordValues, editingId: string | undefined): FormValues {
  return editingId === undefined
    ? { ...computed, est_exemple: false }
    : { ...computed, est_exemple: false, id: editingId };
}
