// Everything the grid needs to place and dress each field, computed once per set of shown fields.

import type { FieldDefinition } from '../../../catalogue';
import { phoneColumnsOf } from './phoneColumns';
import type { PhoneColumn } from './phoneColumns';
import { planLayout } from './planner';
import type { LayoutEntry } from './planner';
import { presentField } from './presentation';
import type { FieldPresentation } from './presentation';

export interface LaidOutField {
  readonly field: FieldDefinition;
  readonly presentation: FieldPresentation;
  readonly entry: LayoutEntry;
  readonly colonneMobile: PhoneColumn;
}

const FALLBACK_ENTRY: LayoutEntry = { profil: 'modere', poidsBase: 20, pourcentage: 25, ligneIndex: 0 };

export function layoutFields(fields: readonly FieldDefinition[], devise: string): LaidOutField[] {
  const layout = planLayout(fields);
  const presentations = fields.map((field) => presentField(field, devise));
  const columns = phoneColumnsOf(
    fields.map((field, index) => ({
      cle: field.cle,
      compatibleDemiColonne: presentations[index]?.compatibleDemiColonne ?? false,
    })),
  );
  return fields.map((field, index) => ({
    field,
    presentation: presentations[index] ?? presentField(field, devise),
    entry: layout.get(field.cle) ?? FALLBACK_ENTRY,
    colonneMobile: columns.get(field.cle) ?? 'full',
  }));
}
