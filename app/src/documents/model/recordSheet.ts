// The record sheet: one record as label/value pairs. Portrait prints one pair per row; landscape prints
// two pairs side by side, the first half of the fields down the left, the second half down the right.

import type { FieldDefinition, RecordValues } from '../../catalogue';
import type { Orientation } from '../orientation';
import { EMPTY_VALUE_MARK, cellText, recordReference } from './cellText';
import type { DocumentContext } from './context';
import type { DocumentModel } from './types';

type Pair = readonly [string, string];

function valueOnSheet(field: FieldDefinition, record: RecordValues, devise: string): string {
  const text = cellText(field, record[field.cle], devise).trim();
  return text === '' ? EMPTY_VALUE_MARK : text;
}

function landscapeRows(pairs: readonly Pair[]): string[][] {
  const half = Math.ceil(pairs.length / 2);
  return pairs.slice(0, half).map((left, index) => {
    const right = pairs[index + half];
    return [...left, ...(right ?? ['', ''])];
  });
}

export function buildRecordSheet(
  context: DocumentContext,
  record: RecordValues,
  titre: string,
  orientation: Orientation,
): DocumentModel {
  const { module, devise } = context;
  const pairs: Pair[] = module.champs.map((field) => [field.libelle, valueOnSheet(field, record, devise)]);
  const landscape = orientation === 'landscape';
  const entetes = landscape
    ? ['Rubrique', 'Information', 'Rubrique', 'Information']
    : ['Rubrique', 'Information enregistrée'];
  return {
    titre,
    reference: recordReference(module, record),
    dateDocument: context.dateDocument,
    structure: context.structure,
    entetes,
    lignes: landscape ? landscapeRows(pairs) : pairs.map((pair) => [...pair]),
    alignements: entetes.map(() => 'left'),
    largeursColonnes: landscape ? ['19%', '31%', '19%', '31%'] : ['34%', '66%'],
    densiteTableau: 'normal',
    signable: true,
    orientation,
  };
}
