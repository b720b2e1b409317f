// What the document actions share: the document context of the workspace, the request for a kind of
// document in the orientation chosen for it, and running an operation whose outcome is a message.

import { today } from '../../catalogue';
import type { ModuleDefinition } from '../../catalogue';
import { documentIdentity } from '../../documents';
import type { DocumentContext, DocumentRequest, DocumentType, Orientation } from '../../documents';
import type { StoredRecord } from '../../store';
import type { WorkspaceState } from '../state/workspaceState';
import type { ContexteAction } from './types';

export function documentContext(
  module: ModuleDefinition,
  structure: object,
  devise: string,
): DocumentContext {
  return { module, structure: documentIdentity(structure), devise, dateDocument: today() };
}

export function contextOf({ module, structure, devise }: ContexteAction): DocumentContext {
  return documentContext(module, structure, devise);
}

export function orientationFor(etat: WorkspaceState, typeDocument: DocumentType): Orientation {
  return etat.orientations[typeDocument === 'fiche' ? 'fiche' : 'liste'];
}

/** Blank entry sheets follow the list orientation once it was chosen here, else their own preference. */
export function blankSheetOrientation(etat: WorkspaceState): Orientation {
  return etat.orientationListeChoisie ? etat.orientations.liste : etat.orientations.vierge;
}

export function documentRequest(
  etat: WorkspaceState,
  titre: string,
  enregistrements: readonly StoredRecord[],
  typeDocument: DocumentType,
): DocumentRequest {
  return {
    titre,
    typeDocument,
    orientation: orientationFor(etat, typeDocument),
    enregistrements,
    disposition: etat.layout,
  };
}

/** The record sheet of the surface's record. */
export function recordSheetRequest({ etat, module, record }: ContexteAction): DocumentRequest | undefined {
  return record ? documentRequest(etat, module.objetCentral, [record], 'fiche') : undefined;
}

/** Runs a document operation and shows its outcome in the message line. */
export function showOutcome({ envoyer }: ContexteAction, operation: Promise<string>): void {
  void operation.then((texte) => envoyer({ type: 'afficher-message', texte }));
}
