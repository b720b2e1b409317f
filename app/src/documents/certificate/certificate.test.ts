import { describe, expect, it } from 'vitest';
import { application } from '../../catalogue';
import { readPdf } from '../pdf/testing';
import { renderCertificateBase64 } from './generate';
import { certificateFileName, certificateRows, certificateStatement } from './texts';
import type { CertificateRequest } from './texts';

const certificate: CertificateRequest = {
  typeTitre: 'certificat',
  apprenant: 'Mireille Okemba',
  moduleNom: "Dossiers d'importation, BL et formalités douanières",
  note: 16,
  reference: 'CERT-QVX-MODULE1-4410',
  dateReussite: '02/12/2026',
  dateDelivrance: '02/12/2026',
};

const diploma: CertificateRequest = {
  typeTitre: 'diplome',
  apprenant: 'Mireille Okemba',
  reference: 'DIPL-QVX-0381',
  dateReussite: '14/12/2026',
  dateDelivrance: '14/12/2026',
};

/** pdftotext breaks long lines where the page does: compare texts with their spaces folded. */
const folded = (text: string) => text.replace(/\s+/g, ' ');

describe('certificate PDF', { timeout: 60_000 }, () => {
  it('a module certificate is one A4 page with its title, statement, table, signature and footer', async () => {
    const pdf = readPdf(await renderCertificateBase64(certificate, application), 'certificat.pdf');
    expect(pdf.info).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    expect(pdf.info).toMatch(/Pages:\s+1\n/);
    const page = folded(pdf.pages[0] ?? '');
    for (const text of [
      'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
      'Réf. : CERT-QVX-MODULE1-4410',
      'Réussite : 02/12/2026',
      'Délivré le : 02/12/2026',
      'Décerné à',
      'Mireille Okemba',
      folded(certificateStatement(certificate, application)),
      'Module validé',
      "Dossiers d'importation, BL et formalités douanières — Note 16/20",
      'Fait à Brazzaville, le 02/12/2026',
      'POUR KORVEL',
      'Réf. CERT-QVX-MODULE1-4410 · Page 1 / 1',
    ]) {
      expect(page).toContain(text);
    }
  });

  it('the diploma names no module and covers the five modules', async () => {
    const pdf = readPdf(await renderCertificateBase64(diploma, application), 'diplome.pdf');
    expect(pdf.info).toMatch(/Pages:\s+1\n/);
    const page = folded(pdf.pages[0] ?? '');
    expect(page).toContain('DIPLÔME OFFICIEL KORVEL DE FIN DE FORMATION');
    expect(page).toContain(
      "KORVEL certifie que Mireille Okemba a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier Quaivex (v1.0.1).",
    );
    expect(page).toContain('Parcours validé Intégralité des 5 modules métier');
    expect(page).not.toContain('Module validé');
    expect(page).not.toMatch(/\/20(?!\d)/);
  });
});

describe('certificate texts', () => {
  it('a request without a note prints 0/20 in the statement and in the table', async () => {
    const withoutNote: CertificateRequest = { ...certificate, note: undefined };
    expect(certificateStatement(withoutNote, application)).toContain(
      'avec la note vérifiée de 0/20 (seuil requis : 14/20).',
    );
    expect(certificateRows(withoutNote, application)[1]).toEqual([
      'Module validé',
      "Dossiers d'importation, BL et formalités douanières — Note 0/20",
    ]);
  });

  it.each([
    ['certificat', certificate, 'Certificat-KORVEL-CERT-QVX-MODULE1-4410.pdf'],
    ['diplome', diploma, 'Diplome-KORVEL-DIPL-QVX-0381.pdf'],
    ['any other type', { ...certificate, typeTitre: 'autre' }, 'Certificat-KORVEL-CERT-QVX-MODULE1-4410.pdf'],
  ])('file name of a title of type %s', (_type, request, name) => {
    expect(certificateFileName(request)).toBe(name);
  });
});
