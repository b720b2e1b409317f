// The three images of the organisation identity (logo, signature, stamp): each kept as a data URL with
// the flag that prints it on documents.

import type { OrganisationIdentity } from './identity';

export type ImageField = 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
export type ImageFlag = 'afficherLogo' | 'apposerSignature' | 'apposerCachet';

export interface IdentityImageRow {
  champ: ImageField;
  drapeau: ImageFlag;
  libelleImport: string;
  libelleCase: string;
  /** Width limit of the 34 px high preview box. */
  largeurMaxApercu: number;
}

export const IDENTITY_IMAGE_ROWS: readonly IdentityImageRow[] = [
  {
    champ: 'logoDataUrl',
    drapeau: 'afficherLogo',
    libelleImport: 'Importer mon logo',
    libelleCase: 'Afficher mon logo sur les PDF',
    largeurMaxApercu: 80,
  },
  {
    champ: 'signatureDataUrl',
    drapeau: 'apposerSignature',
    libelleImport: 'Importer ma signature',
    libelleCase: 'Apposer ma signature',
    largeurMaxApercu: 80,
  },
  {
    champ: 'cachetDataUrl',
    drapeau: 'apposerCachet',
    libelleImport: 'Importer mon cachet',
    libelleCase: 'Apposer mon cachet',
    largeurMaxApercu: 44,
  },
];

/** What the file pickers offer. */
export const IMAGE_PICKER_ACCEPT = 'image/png,image/jpeg,image/webp';

export const IMAGE_IMPORTED_MESSAGE = 'Visuel importé et activé pour vos documents A4.';
export const IMAGE_READ_FAILED_MESSAGE = 'Impossible de charger ce fichier image.';
export const HANDWRITTEN_MESSAGE =
  'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';

/** The identity with the image set and its flag turned on. */
export function withImportedImage(
  identity: OrganisationIdentity,
  row: IdentityImageRow,
  dataUrl: string,
): OrganisationIdentity {
  return { ...identity, [row.champ]: dataUrl, [row.drapeau]: true };
}

/** "Retour au manuscrit": documents leave room for a signature by hand; the images stay stored. */
export function withHandwrittenSignature(identity: OrganisationIdentity): OrganisationIdentity {
  return { ...identity, apposerSignature: false, apposerCachet: false };
}

/** The whole file as a data URL (media type and base64 content). */
export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') resolve(reader.result);
      else reject(new Error(IMAGE_READ_FAILED_MESSAGE));
    };
    reader.onerror = () => reject(reader.error ?? new Error(IMAGE_READ_FAILED_MESSAGE));
    reader.readAsDataURL(file);
  });
}
