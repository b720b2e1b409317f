// The values a form starts from and the derived values it shows and saves.

import { computeCalculatedFields, newRecordValues } from '../../../catalogue';
import type { Clock, FieldDefinition, ModuleDefinition, RecordValues } from '../../../catalogue';

export type FormValues = Record<string, unknown>;

function isStorableValue(value: unknown): boolean {
  return typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean';
}

/** Fields shown (and checked) for the values being edited. */
export function shownFields(module: ModuleDefinition, values: RecordValues): FieldDefinition[] {
  return module.champs.filter((field) => !field.afficheSi || field.afficheSi(values));
}

/** Every `calcule` field recomputed in field order, each formula seeing the results before it. */
export function computeValues(module: ModuleDefinition, values: RecordValues): FormValues {
  return computeCalculatedFields(module, values);
}

/**
 * Values of a new record: the draft's where it has one, the defaults elsewhere. A draft value wins
 * even over a generated number, so reopening shows exactly what was typed.
 */
export function valuesForNewRecord(
  module: ModuleDefinition,
  draft: Readonly<Record<string, unknown>> | undefined,
  clock: Clock,
): FormValues {
  const defaults = newRecordValues(module, clock);
  const values: FormValues = {};
  for (const field of module.champs) {
    const drafted = draft?.[field.cle];
    const usable = drafted !== '' && isStorableValue(drafted);
    values[field.cle] = usable ? drafted : defaults[field.cle];
  }
  return values;
}

/** Values of a stored record for editing: its field values (missing ones empty) and its `id`. */
export function valuesForEdit(module: ModuleDefinition, record: RecordValues): FormValues {
  const values: FormValues = {};
  for (const field of module.champs) values[field.cle] = record[field.cle] ?? '';
  values.id = record.id;
  return values;
}

/** The version the edit is based on; records written before versions existed count as 1. */
export function baseVersionOf(record: RecordValues): number {
  const version = Number(record.version_enregistrement ?? Number.NaN);
  return Number.isFinite(version) ? version : 1;
}
