// Produces a certificate or diploma as a PDF file and hands it to the user (saved by the desktop host,
// or downloaded). One page: rendered on the window's thread, without the documents' worker.

import type { ApplicationDefinition } from '../../catalogue';
import { handOffFile } from '../../platform/fileHandOff';
import type { ResultatFichier } from '../../platform/fileHandOff';
import { pdfEngine } from '../pdf/engine';
import { certificateDefinition } from './definition';
import { certificateFileName } from './texts';
import type { CertificateRequest } from './texts';

export async function renderCertificateBase64(
  request: CertificateRequest,
  application: ApplicationDefinition,
): Promise<string> {
  return (await pdfEngine()).renderBase64(certificateDefinition(request, application));
}

/** Never rejects: a failure to render comes back as `ok` false with its message, like the hand-off's. */
export async function generateCertificate(
  request: CertificateRequest,
  application: ApplicationDefinition,
): Promise<ResultatFichier> {
  let contenuBase64: string;
  try {
    contenuBase64 = await renderCertificateBase64(request, application);
  } catch (error) {
    const cause = error instanceof Error ? error.message : String(error);
    return { ok: false, chemin: '', message: `Échec de la génération du titre PDF : ${cause}` };
  }
  return handOffFile(
    {
      nomFichier: certificateFileName(request),
      typeMedia: 'application/pdf',
      contenuBase64,
      ouvrirApres: false,
    },
    application,
  );
}
