// How a column of the full table takes its width, from the type of what it holds: amounts, numbers,
// dates and statuses never wrap and are never cut; codes take the width of their longest value up to a
// cap; free text takes what is left and is cut with an ellipsis, its full value in the tooltip.

import { isAmountField } from '../../catalogue';
import type { FieldDefinition } from '../../catalogue';

export type ColumnKind = 'montant' | 'nombre' | 'date' | 'statut' | 'code' | 'libre';

const NUMBER_TYPES = new Set(['entier', 'decimal', 'calcule']);

/** `index` is the column's place among the module's columns: the first one names the record. */
export function columnKind(field: FieldDefinition | undefined, index: number): ColumnKind {
  if (field === undefined) return index === 0 ? 'code' : 'libre';
  if (field.type === 'statut') return 'statut';
  if (isAmountField(field)) return 'montant';
  if (NUMBER_TYPES.has(field.type)) return 'nombre';
  if (field.type === 'date') return 'date';
  if (index === 0 || field.type === 'reference' || (field.type === 'texte' && field.court === true)) {
    return 'code';
  }
  return 'libre';
}
