// The field-type vocabulary and the values a new record starts with.

import { evaluateAutoRule } from './autoRules';
import { systemClock } from './clock';
import { today } from './dates';
import type { Clock, FieldDefinition, FieldType, ModuleDefinition, RecordValues } from './types';

export const FIELD_TYPES: readonly FieldType[] = [
  'texte',
  'textarea',
  'date',
  'select',
  'statut',
  'montant',
  'entier',
  'decimal',
  'calcule',
  'reference',
  'booleen',
];

export function isFieldType(value: unknown): value is FieldType {
  return typeof value === 'string' && (FIELD_TYPES as readonly string[]).includes(value);
}

/**
 * Value of a field on a new record: its `auto` rule when it has one, else its type's default. A
 * `calcule` field starts at 0 here; `computeCalculatedFields` gives its real value.
 */
export function defaultFieldValue(field: FieldDefinition, clock: Clock = systemClock): unknown {
  if (field.auto) return evaluateAutoRule(field.auto, clock);
  switch (field.type) {
    case 'date':
      return today(clock);
    case 'select':
    case 'statut':
      return field.options?.[0] ?? '';
    case 'calcule':
      return 0;
    case 'booleen':
      return true;
    default:
      return '';
  }
}

/**
 * Recomputes every `calcule` field in field order, each formula seeing the results before it (as the
 * form shows them while typing); other values and the key order are kept.
 */
export function computeCalculatedFields(
  module: ModuleDefinition,
  valeurs: RecordValues,
): Record<string, unknown> {
  const result: Record<string, unknown> = { ...valeurs };
  for (const field of module.champs) {
    if (field.type === 'calcule' && field.calcule) result[field.cle] = field.calcule(result);
  }
  return result;
}

/** The values of a new record, in field order, with its `calcule` fields already computed. */
export function newRecordValues(
  module: ModuleDefinition,
  clock: Clock = systemClock,
): Record<string, unknown> {
  const valeurs: Record<string, unknown> = {};
  for (const field of module.champs) valeurs[field.cle] = defaultFieldValue(field, clock);
  return computeCalculatedFields(module, valeurs);
}
