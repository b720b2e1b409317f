// Pieces of the header and the signature block that the PDF, the preview and the HTML print draw alike.

import type { DocumentIdentity, DocumentModel } from './types';

export const UNSET_CITY = '________';
export const DEFAULT_SIGNATORY_FUNCTION = 'Le Responsable';
export const HAND_SIGNATURE_TEXT = 'Signature et cachet';
export const IMPORTED_SIGNATURE_TEXT = 'Signature importée';

function present(dataUrl: string | undefined): string | undefined {
  return dataUrl !== undefined && dataUrl.trim() !== '' ? dataUrl : undefined;
}

/** The logo when it is both enabled and set. */
export function logoOf(structure: DocumentIdentity): string | undefined {
  return structure.afficherLogo ? present(structure.logoDataUrl) : undefined;
}

/** The organisation's name then its non-empty levels. */
export function organisationLines(structure: DocumentIdentity): string[] {
  return [structure.nomOrganisme, ...structure.niveaux].filter((line) => line.trim() !== '');
}

/** Right side of the header: the free mentions, the reference when there is one, the date. */
export function headerMetaLines(model: DocumentModel): string[] {
  const lines = [
    ...model.structure.mentionsDroite.split(/\r?\n/),
    model.reference ? `Réf. : ${model.reference}` : '',
    `Date : ${model.dateDocument}`,
  ];
  return lines.filter((line) => line.trim() !== '');
}

export interface SignatureBlock {
  /** "Fait à …, le …" */
  readonly lieuDate: string;
  readonly fonction: string;
  readonly signature?: string;
  readonly cachet?: string;
  /** Title and name, when there is any. */
  readonly signataire?: string;
}

export function signatureBlock(model: DocumentModel): SignatureBlock {
  const { structure } = model;
  const ville = structure.villeSignature.trim() || UNSET_CITY;
  const signature = structure.apposerSignature ? present(structure.signatureDataUrl) : undefined;
  const cachet = structure.apposerCachet ? present(structure.cachetDataUrl) : undefined;
  const signataire = [structure.signataireTitre, structure.signataireNom]
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .join(' ');
  return {
    lieuDate: `Fait à ${ville}, le ${model.dateDocument}`,
    fonction: structure.signataireFonction.trim() || DEFAULT_SIGNATORY_FUNCTION,
    ...(signature && { signature }),
    ...(cachet && { cachet }),
    ...(signataire && { signataire }),
  };
}
