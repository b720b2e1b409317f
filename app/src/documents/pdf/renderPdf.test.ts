import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { findModule } from '../../catalogue';
import { buildBlankSheet } from '../model/blankSheet';
import { buildListStatement, listTitle } from '../model/listStatement';
import { buildRecordSheet } from '../model/recordSheet';
import { defaultModuleLayout } from '../tableLayout';
import { sampleRecord, testContext, testIdentity } from '../testing';
import { pdfEngine, robotoFaces } from './engine';
import { renderPdfBase64 } from './renderPdf';
import { TEST_LOGO, TEST_SIGNATURE, TEST_STAMP, readPdf } from './testing';

const module1 = findModule('module1');
const module3 = findModule('module3');
const layout = defaultModuleLayout();
const invoices = (count: number) => Array.from({ length: count }, (_, index) => sampleRecord(module3, index));
/** Pictures drawn on the pages; their transparency masks are listed apart as "smask". */
const imageCount = (path: string) =>
  execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' })
    .split('\n')
    .filter((line) => /^\s*\d+\s+\d+\s+image\b/.test(line)).length;

describe('PDF files', { timeout: 60_000 }, () => {
  it('record sheet in portrait: A4, one page, title in capitals, signature block, footer', async () => {
    const model = buildRecordSheet(
      testContext(module1),
      sampleRecord(module1, 0),
      'Dossier transit',
      'portrait',
    );
    const pdf = readPdf(await renderPdfBase64(model));
    expect(pdf.info).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    expect(pdf.info).toMatch(/Pages:\s+1\n/);
    expect(pdf.fonts).toMatch(/Roboto-Regular\s+CID TrueType\s+Identity-H\s+yes/);
    expect(pdf.fonts).toMatch(/Roboto-Medium\s+CID TrueType\s+Identity-H\s+yes/);
    const [page] = pdf.pages;
    for (const text of [
      'DOSSIER TRANSIT',
      'Transit Express Congo',
      'Agréé en douane n° 0427',
      'Réf. : KTX-2026-001',
      'Date : 29/11/2026',
      'Information enregistrée',
      '18 500 000 FCFA',
      'Fait à Pointe-Noire, le 29/11/2026',
      'Le Directeur',
      'Signature et cachet',
      'M. Alain Mabiala',
      'A4 Portrait · Page 1 sur 1',
    ]) {
      expect(page).toContain(text);
    }
  });

  it('a long landscape statement repeats its heading row, counts pages and totals on the last one', async () => {
    const model = buildListStatement(
      testContext(module3),
      invoices(60),
      listTitle(module3),
      'landscape',
      layout,
    );
    const pdf = readPdf(await renderPdfBase64(model));
    expect(pdf.info).toMatch(/Page size:\s+841\.89 x 595\.28 pts \(A4\)/);
    const pageCount = pdf.pages.length;
    expect(pageCount).toBeGreaterThanOrEqual(3);
    expect(pdf.info).toContain(`Pages:           ${pageCount}\n`);
    pdf.pages.forEach((page, index) => {
      expect(page).toContain('N° facture / note');
      expect(page).toContain(`A4 Paysage · Page ${index + 1} sur ${pageCount}`);
    });
    expect(pdf.pages[0]).toContain(`ÉTAT — ${module3.nom.toLocaleUpperCase('fr-FR')}`);
    expect(pdf.pages.at(-1)).toContain('TOTAL (60)');
    expect(pdf.pages.slice(0, -1).join('')).not.toContain('TOTAL (');
  });

  it('a portrait statement of 30 invoices takes two pages', async () => {
    const model = buildListStatement(testContext(module3), invoices(30), 'État', 'portrait', layout);
    const pdf = readPdf(await renderPdfBase64(model));
    expect(pdf.pages).toHaveLength(2);
    expect(pdf.pages[0]).toContain('Page 1 sur 2');
    expect(pdf.pages[1]).toContain('TOTAL (30)');
  });

  it('pictures: the enabled ones are drawn, with "Signature importée" and an italic face', async () => {
    const structure = testIdentity({
      afficherLogo: true,
      logoDataUrl: TEST_LOGO,
      apposerSignature: true,
      signatureDataUrl: TEST_SIGNATURE,
      apposerCachet: true,
      cachetDataUrl: TEST_STAMP,
    });
    const model = buildRecordSheet(
      testContext(module1, { structure }),
      sampleRecord(module1, 1),
      'D',
      'landscape',
    );
    const pdf = readPdf(await renderPdfBase64(model));
    expect(imageCount(pdf.path)).toBe(3);
    expect(pdf.pages[0]).toContain('Signature importée');
    expect(pdf.pages[0]).not.toContain('Signature et cachet');
    expect(pdf.fonts).toMatch(/Roboto-Italic\s+CID TrueType\s+Identity-H\s+yes/);
  });

  it('flags without pictures, unreadable pictures and empty names fall back to the hand-signature space', async () => {
    const structure = testIdentity({
      afficherLogo: true,
      apposerSignature: true,
      signatureDataUrl: 'data:image/webp;base64,UklGRg==',
      apposerCachet: true,
      cachetDataUrl: '',
      villeSignature: '  ',
      signataireFonction: '',
      signataireTitre: '',
      signataireNom: '',
    });
    const model = buildRecordSheet(
      testContext(module1, { structure }),
      sampleRecord(module1, 2),
      'D',
      'portrait',
    );
    const pdf = readPdf(await renderPdfBase64(model, async () => undefined));
    expect(imageCount(pdf.path)).toBe(0);
    expect(pdf.pages[0]).toContain('Fait à ________, le 29/11/2026');
    expect(pdf.pages[0]).toContain('Le Responsable');
    expect(pdf.pages[0]).toContain('Signature et cachet');
  });

  it('a blank entry sheet has no signature block', async () => {
    const pdf = readPdf(await renderPdfBase64(buildBlankSheet(testContext(module1), 'portrait')));
    expect(pdf.pages[0]).toContain('Réf. app');
    expect(pdf.pages[0]).toContain('[ ]');
    expect(pdf.pages[0]).not.toContain('Fait à');
  });
});

describe('PDF engine', { timeout: 60_000 }, () => {
  it('is loaded once and embeds the four Roboto faces', async () => {
    const engine = await pdfEngine();
    expect(await pdfEngine()).toBe(engine);
    const faces = [{ text: 'a' }, { text: 'b', bold: true }, { text: 'c', italics: true }];
    const base64 = await engine.renderBase64({
      pageSize: 'A4',
      pageOrientation: 'portrait',
      pageMargins: [28, 28, 28, 42],
      info: { title: 't', creator: 't' },
      defaultStyle: { font: 'Roboto', fontSize: 9, color: '#111318' },
      images: {},
      content: [...faces, { text: 'd', bold: true, italics: true }],
      footer: () => '',
    });
    const fonts = readPdf(base64).fonts;
    for (const face of ['Regular', 'Medium', 'Italic', 'MediumItalic']) {
      expect(fonts).toMatch(new RegExp(`\\+Roboto-${face}\\s+CID TrueType\\s+Identity-H\\s+yes`));
    }
  });

  it('a face missing from the font files is replaced by the regular face', () => {
    expect(robotoFaces(['Roboto-Regular.ttf', 'Roboto-Medium.ttf'])).toEqual({
      normal: 'Roboto-Regular.ttf',
      bold: 'Roboto-Medium.ttf',
      italics: 'Roboto-Regular.ttf',
      bolditalics: 'Roboto-Regular.ttf',
    });
  });
});
