// Creating the designated record from a `reference` field without leaving the form. The modal stays
// short (six fields), but a record it creates must still pass the target's own required-field rule,
// so required fields beyond the six that would start blank are shown too: otherwise a target such as
// the import file, whose seventh field is its required CIF value, could never be created from here.

import { checkDate, newRecordValues, readNumber } from '../../../catalogue';
import type { Clock, FieldDefinition, ModuleDefinition, RecordValues } from '../../../catalogue';
import { computeValues } from './formValues';
import type { FormValues } from './formValues';
import { isBlank, negativeMessage, requiredMessage } from './validation';

const SHOWN_COUNT = 6;

function isTypedIn(field: FieldDefinition): boolean {
  return field.type !== 'calcule' && field.type !== 'textarea';
}

/** Fields of the quick-creation modal, in the target's field order. */
export function quickCreationFields(target: ModuleDefinition, clock: Clock): FieldDefinition[] {
  const firstSix = target.champs.filter(isTypedIn).slice(0, SHOWN_COUNT);
  const defaults = newRecordValues(target, clock);
  return target.champs.filter(
    (field) =>
      firstSix.includes(field) ||
      (field.type !== 'calcule' && field.obligatoire === true && isBlank(defaults[field.cle])),
  );
}

export interface QuickCreationCheck {
  readonly valeurs: FormValues;
  readonly erreur?: string;
}

/** The computed record, or the first problem found over the target's fields in order. */
export function checkQuickCreation(target: ModuleDefinition, values: RecordValues): QuickCreationCheck {
  const valeurs = computeValues(target, values);
  for (const field of target.champs) {
    const value = valeurs[field.cle];
    if (field.obligatoire && isBlank(value)) return { valeurs, erreur: requiredMessage(field) };
    if (field.type === 'date' && !isBlank(value)) {
      const check = checkDate(String(value));
      if (!check.valide) return { valeurs, erreur: `${field.libelle} : ${check.erreur ?? ''}` };
    }
    // The full form refuses these too; a record created from here must not slip past that rule.
    const counted = field.type === 'entier' || field.type === 'montant';
    if (counted && value !== '' && readNumber(value) < 0) return { valeurs, erreur: negativeMessage(field) };
  }
  return { valeurs };
}
