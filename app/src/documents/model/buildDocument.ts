// One entry for the workspace's document actions: a record sheet for exactly one record asked as a
// sheet, a list statement for everything else.

import type { RecordValues } from '../../catalogue';
import type { Orientation } from '../orientation';
import type { ModuleLayout } from '../tableLayout';
import type { DocumentContext } from './context';
import { buildListStatement } from './listStatement';
import { buildRecordSheet } from './recordSheet';
import type { DocumentModel, DocumentType } from './types';

export interface DocumentRequest {
  readonly titre: string;
  readonly typeDocument: DocumentType;
  readonly orientation: Orientation;
  readonly enregistrements: readonly RecordValues[];
  /** The module's table layout preferences, used by list statements. */
  readonly disposition: ModuleLayout;
}

export function buildDocument(context: DocumentContext, request: DocumentRequest): DocumentModel {
  const [only, ...others] = request.enregistrements;
  if (request.typeDocument === 'fiche' && only && others.length === 0) {
    return buildRecordSheet(context, only, request.titre, request.orientation);
  }
  return buildListStatement(
    context,
    request.enregistrements,
    request.titre,
    request.orientation,
    request.disposition,
  );
}
