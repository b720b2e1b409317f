// The at most three columns of the phone list: the first column, up to one amount and the status,
// filled with the next columns in order.

import { columnHeader } from './labels';
import type { FieldDefinition, FieldType, ModuleDefinition } from './types';

export type ColumnAlignment = 'gauche' | 'centre' | 'droite';

export interface PhoneColumn {
  readonly cle: string;
  readonly entete: string;
  readonly type: FieldType;
  readonly alignement: ColumnAlignment;
  readonly montantMobile: boolean;
}

const PHONE_AMOUNT_KEY_PARTS = [
  'montant',
  'solde',
  'total',
  'verse',
  'attendu',
  'arriere',
  'avance',
  'cout',
  'prix',
  'part_',
];
const NON_AMOUNT_KEY_PARTS = ['moyenne', 'pct'];
const MAX_PHONE_COLUMNS = 3;

/** Summed in the phone list's total row and shown right-aligned in the money format. */
export function isPhoneAmount(field: Pick<FieldDefinition, 'cle' | 'type'> | undefined): boolean {
  if (!field) return false;
  if (field.type === 'montant') return true;
  if (field.type !== 'calcule') return false;
  const key = field.cle.toLowerCase();
  return (
    PHONE_AMOUNT_KEY_PARTS.some((part) => key.includes(part)) &&
    !NON_AMOUNT_KEY_PARTS.some((part) => key.includes(part))
  );
}

function alignmentOf(type: FieldType, montantMobile: boolean): ColumnAlignment {
  if (montantMobile || type === 'entier' || type === 'decimal') return 'droite';
  if (type === 'statut' || type === 'date') return 'centre';
  return 'gauche';
}

function chooseColumnKeys(module: ModuleDefinition, fieldOf: (cle: string) => FieldDefinition | undefined) {
  const [first, ...others] = module.colonnes;
  if (first === undefined) return [];
  const status = module.colonnes.find((cle) => fieldOf(cle)?.type === 'statut');
  const amount = others.find((cle) => isPhoneAmount(fieldOf(cle)));
  const limit = status === undefined ? MAX_PHONE_COLUMNS : MAX_PHONE_COLUMNS - 1;
  const taken: string[] = [first];
  for (const cle of others) {
    if (taken.length >= limit) break;
    if (cle !== status && cle !== amount && !taken.includes(cle)) taken.push(cle);
  }
  if (amount !== undefined) {
    if (taken.length >= limit && taken.length >= 2) taken[taken.length - 1] = amount;
    else taken.push(amount);
  }
  if (status !== undefined && !taken.includes(status)) taken.push(status);
  return taken.slice(0, MAX_PHONE_COLUMNS);
}

export function phoneColumns(module: ModuleDefinition): PhoneColumn[] {
  const fieldOf = (cle: string) => module.champs.find((field) => field.cle === cle);
  return chooseColumnKeys(module, fieldOf).map((cle) => {
    const field = fieldOf(cle);
    const type = field?.type ?? 'texte';
    const montantMobile = isPhoneAmount(field);
    return {
      cle,
      entete: columnHeader(field, cle),
      type,
      alignement: alignmentOf(type, montantMobile),
      montantMobile,
    };
  });
}
