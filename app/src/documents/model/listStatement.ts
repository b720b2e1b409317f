// The list statement (and the selection statement, the same document over the selected records): one
// row per record under the module's list columns, widened in landscape with further fields, with a
// total row under the amount columns.

import { formatMoney, isAmountField, readNumber } from '../../catalogue';
import type { ModuleDefinition, RecordValues } from '../../catalogue';
import type { Orientation } from '../orientation';
import { HEADER_ROW_ID, resolveCell } from '../tableLayout';
import type { ModuleLayout } from '../tableLayout';
import { cellText, findField, plainText, recordReference } from './cellText';
import type { DocumentContext } from './context';
import { pageGeometry } from './geometry';
import type { DocumentModel } from './types';

export function listTitle(module: ModuleDefinition): string {
  return `État — ${module.nom}`;
}

export function selectionTitle(module: ModuleDefinition): string {
  return `${module.nom} — Sélection`;
}

/** The list columns; in landscape followed by the other non-textarea fields, up to the page's limit. */
export function statementColumns(module: ModuleDefinition, orientation: Orientation): string[] {
  const { maxColonnes } = pageGeometry(orientation);
  const columns = [...module.colonnes];
  if (orientation === 'landscape') {
    for (const field of module.champs) {
      if (columns.length >= maxColonnes) break;
      if (field.type !== 'textarea' && !columns.includes(field.cle)) columns.push(field.cle);
    }
  }
  return columns.slice(0, maxColonnes);
}

function isAmountColumn(module: ModuleDefinition, cle: string): boolean {
  const field = findField(module, cle);
  return field !== undefined && isAmountField(field);
}

/** Only with an amount column and at least two records; the first cell always counts the records. */
function totalRow(
  module: ModuleDefinition,
  columns: readonly string[],
  records: readonly RecordValues[],
  devise: string,
): string[] | undefined {
  if (records.length < 2 || !columns.some((cle) => isAmountColumn(module, cle))) return undefined;
  return columns.map((cle, index) => {
    if (index === 0) return `TOTAL (${records.length})`;
    if (!isAmountColumn(module, cle)) return '';
    const sum = records.reduce((total, record) => total + readNumber(record[cle]), 0);
    return formatMoney(sum, devise);
  });
}

export function buildListStatement(
  context: DocumentContext,
  records: readonly RecordValues[],
  titre: string,
  orientation: Orientation,
  layout: ModuleLayout,
): DocumentModel {
  const { module, devise } = context;
  const columns = statementColumns(module, orientation);
  const fields = columns.map((cle) => findField(module, cle));
  const typeOf = (index: number) => fields[index]?.type ?? 'texte';
  const alignementsEntetes = columns.map((cle, index) =>
    resolveCell(layout, HEADER_ROW_ID, cle, typeOf(index)),
  );
  const ligneTotaux = totalRow(module, columns, records, devise);
  const single = records.length === 1 ? records[0] : undefined;
  return {
    titre,
    ...(single && { reference: recordReference(module, single) }),
    dateDocument: context.dateDocument,
    structure: context.structure,
    entetes: columns.map((cle, index) => fields[index]?.libelle ?? cle),
    lignes: records.map((record) =>
      columns.map((cle, index) => cellText(fields[index], record[cle], devise)),
    ),
    ...(ligneTotaux && { ligneTotaux }),
    alignements: alignementsEntetes.map((triple) => triple.h),
    alignementsEntetes,
    alignementsCellules: records.map((record) =>
      columns.map((cle, index) => resolveCell(layout, plainText(record.id), cle, typeOf(index))),
    ),
    densiteTableau: layout.densiteGlobale,
    signable: true,
    orientation,
  };
}
