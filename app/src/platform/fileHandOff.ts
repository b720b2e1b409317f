// Hands a generated file (PDF, CSV, backup, package) to the user: written into the Documents folder by
// the desktop host, or offered as a browser download where the page runs without the host.

import { encodeBase64 } from './base64';
import { enregistrerFichierLocal, hasHost } from './host';

export interface FichierARemettre {
  readonly nomFichier: string;
  /** Media type of the browser download, e.g. "application/pdf". */
  readonly typeMedia: string;
  readonly contenuBase64: string;
  /** Opens the saved file afterwards; without the host it has no effect. */
  readonly ouvrirApres: boolean;
}

/**
 * The same file with its content as bytes, for large files (a backup of 100,000 records is hundreds
 * of megabytes): a download then takes the bytes as they are, and only the host's command, which
 * carries text, gets them as base64.
 */
export interface FichierEnOctets extends Omit<FichierARemettre, 'contenuBase64'> {
  readonly octets: Uint8Array<ArrayBuffer>;
}

export interface ResultatFichier {
  readonly ok: boolean;
  /** The full path of the saved file, or the downloaded file's name. */
  readonly chemin: string;
  readonly message: string;
}

/** How long the download's object URL lives: long enough for every browser to start the download. */
export const DOWNLOAD_URL_LIFETIME_MS = 1500;

const DEFAULT_FOLDER = 'KORVEL';

/** The application's name without accents or characters a folder name may not safely hold. */
export function applicationFolderName(nomApplication: string): string {
  const cleaned = nomApplication
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return cleaned || DEFAULT_FOLDER;
}

function base64Of(fichier: FichierARemettre | FichierEnOctets): string {
  return 'octets' in fichier ? encodeBase64(fichier.octets) : fichier.contenuBase64;
}

function bytesOf(fichier: FichierARemettre | FichierEnOctets): Uint8Array<ArrayBuffer> {
  return 'octets' in fichier ? fichier.octets : decodeBase64(fichier.contenuBase64);
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

async function saveThroughHost(
  fichier: FichierARemettre | FichierEnOctets,
  dossierApp: string,
): Promise<ResultatFichier> {
  try {
    const chemin = await enregistrerFichierLocal({
      dossierApp,
      nomFichier: fichier.nomFichier,
      contenuBase64: base64Of(fichier),
      ouvrirApres: fichier.ouvrirApres,
    });
    return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
  } catch (error) {
    return { ok: false, chemin: '', message: `Échec d'enregistrement Windows : ${errorText(error)}` };
  }
}

function decodeBase64(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text.replace(/\s/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function offerDownload(fichier: FichierARemettre | FichierEnOctets): ResultatFichier {
  try {
    const blob = new Blob([bytesOf(fichier)], { type: fichier.typeMedia });
    const url = URL.createObjectURL(blob);
    const lien = document.createElement('a');
    lien.href = url;
    lien.download = fichier.nomFichier;
    lien.rel = 'noopener';
    lien.style.display = 'none';
    document.body.appendChild(lien);
    try {
      lien.click();
    } finally {
      lien.remove();
      setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
    }
    return {
      ok: true,
      chemin: fichier.nomFichier,
      message: `Fichier « ${fichier.nomFichier} » téléchargé.`,
    };
  } catch (error) {
    return { ok: false, chemin: '', message: `Échec du téléchargement : ${errorText(error)}` };
  }
}

/**
 * Saves the file through the desktop host when it is present, else downloads it. Never rejects: every
 * failure comes back as `ok` false with the message to show.
 */
export async function handOffFile(
  fichier: FichierARemettre | FichierEnOctets,
  application: { readonly nom: string },
): Promise<ResultatFichier> {
  if (hasHost()) return saveThroughHost(fichier, applicationFolderName(application.nom));
  return offerDownload(fichier);
}
