// The one document model behind every A4 document: the PDF, the on-screen preview and the HTML print all
// draw from it. Texts in it are already formatted for paper.

import type { Orientation } from '../orientation';
import type { Density, HorizontalAlignment, ResolvedCell } from '../tableLayout';

/** What a document needs of the organisation identity: its header and its signature block. */
export interface DocumentIdentity {
  readonly nomOrganisme: string;
  readonly niveaux: readonly string[];
  /** Free text printed at the right of the header, possibly several lines. */
  readonly mentionsDroite: string;
  readonly afficherLogo: boolean;
  readonly logoDataUrl?: string;
  readonly villeSignature: string;
  readonly signataireFonction: string;
  readonly signataireTitre: string;
  readonly signataireNom: string;
  readonly apposerSignature: boolean;
  readonly signatureDataUrl?: string;
  readonly apposerCachet: boolean;
  readonly cachetDataUrl?: string;
}

export type DocumentType = 'fiche' | 'liste';

export interface DocumentModel {
  /** Printed in upper case. */
  readonly titre: string;
  readonly reference?: string;
  /** JJ/MM/AAAA. */
  readonly dateDocument: string;
  readonly structure: DocumentIdentity;
  readonly entetes: readonly string[];
  readonly lignes: readonly (readonly string[])[];
  readonly ligneTotaux?: readonly string[];
  readonly alignements: readonly HorizontalAlignment[];
  readonly alignementsEntetes?: readonly ResolvedCell[];
  readonly alignementsCellules?: readonly (readonly ResolvedCell[])[];
  /** Used only when there is one width per column, such as "34%". */
  readonly largeursColonnes?: readonly string[];
  readonly densiteTableau: Density;
  readonly signable: boolean;
  readonly orientation: Orientation;
}
