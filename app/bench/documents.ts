// The documents benchmark page: renders real documents with the application's own builders and PDF
// engine, which it fetches on first use exactly as the application does.

import { findModule } from '../src/catalogue';
import {
  buildListStatement,
  buildRecordSheet,
  defaultModuleLayout,
  listTitle,
  renderPdfBase64,
} from '../src/documents';
import type { DocumentContext, DocumentModel } from '../src/documents';
import type { DocumentsBench } from './documentsApi';
import { dossierValues } from './records';

const dossiers = findModule('module1');

const context: DocumentContext = {
  module: dossiers,
  devise: 'FCFA',
  dateDocument: '29/11/2026',
  structure: {
    nomOrganisme: 'Transit Express Congo',
    niveaux: ['Agréé en douane n° 0427', 'Pointe-Noire'],
    mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
    afficherLogo: false,
    villeSignature: 'Pointe-Noire',
    signataireFonction: 'Le Directeur',
    signataireTitre: 'M.',
    signataireNom: 'Alain Mabiala',
    apposerSignature: false,
    apposerCachet: false,
  },
};

const record = (n: number) => ({ ...dossierValues(n), id: `bench-${String(n).padStart(6, '0')}` });

async function timed(model: DocumentModel) {
  const start = performance.now();
  const base64 = await renderPdfBase64(model);
  const ms = performance.now() - start;
  if (!base64.startsWith('JVBER')) throw new Error('documentsBench: the result is not a PDF file');
  return { ms, bytes: Math.floor((base64.length * 3) / 4) };
}

const documentsBench: DocumentsBench = {
  recordSheet: () => timed(buildRecordSheet(context, record(0), dossiers.objetCentral, 'portrait')),
  listStatement: (rows) =>
    timed(
      buildListStatement(
        context,
        Array.from({ length: rows }, (_, n) => record(n)),
        listTitle(dossiers),
        'landscape',
        defaultModuleLayout(),
      ),
    ),
};

window.documentsBench = documentsBench;
