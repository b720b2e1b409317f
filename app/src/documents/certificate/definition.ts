// The pdfmake definition of a training certificate or diploma: one A4 portrait page in the maker's
// colours. Pure: rendering and hand-off are done by the caller.

import type { ApplicationDefinition } from '../../catalogue';
import type { PdfDefinition, PdfNode } from '../pdf/definition';
import { COLOURS } from '../pdf/style';
import { ISSUER } from './issuer';
import { ISSUE_PLACE, certificateRows, certificateStatement, certificateTitle } from './texts';
import type { CertificateRequest } from './texts';

export const CERTIFICATE_MARGINS = [36, 32, 36, 40] as const;
/** Usable width of the page: A4 (595.28) less the side margins, rounded down as the layout uses it. */
const WIDTH = 523;
const BAND_BLUE = 390;
const LOGO_COLUMN = 130;
const SIGNATURE_COLUMN = 270;
const TABLE_RULE = '#94A3B8';
const LABEL_FILL = '#F8FAFC';
const CAPTION = '#5A6070';

export interface CertificateDefinition extends PdfDefinition {
  readonly background: (currentPage: number, pageSize: { width: number; height: number }) => PdfNode;
}

function band(): PdfNode {
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: BAND_BLUE, h: 8, color: COLOURS.brand },
      { type: 'rect', x: BAND_BLUE, y: 0, w: WIDTH - BAND_BLUE, h: 8, color: COLOURS.gold },
    ],
    margin: [0, 0, 0, 16],
  };
}

function header(request: CertificateRequest): PdfNode {
  return {
    columns: [
      {
        width: '*',
        stack: [
          { text: ISSUER.marque, bold: true, fontSize: 16, color: COLOURS.brand },
          { text: ISSUER.slogan, italics: true, fontSize: 8.5, color: COLOURS.soft },
          {
            text: `WhatsApp officiel : ${ISSUER.telephone}`,
            fontSize: 8.5,
            color: COLOURS.meta,
            margin: [0, 3, 0, 0],
          },
        ],
      },
      { width: LOGO_COLUMN, stack: [{ svg: ISSUER.logoSvg, fit: [120, 60], alignment: 'center' }] },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: `Réf. : ${request.reference}`, bold: true, fontSize: 9 },
          { text: `Réussite : ${request.dateReussite}`, fontSize: 8.5, color: COLOURS.meta },
          { text: `Délivré le : ${request.dateDelivrance}`, fontSize: 8.5, color: COLOURS.meta },
        ],
      },
    ],
    margin: [0, 0, 0, 14],
  };
}

function rules(): PdfNode {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: WIDTH, y2: 0, lineWidth: 1.8, lineColor: COLOURS.brand },
      { type: 'line', x1: 0, y1: 3, x2: WIDTH, y2: 3, lineWidth: 0.9, lineColor: COLOURS.gold },
    ],
    margin: [0, 0, 0, 26],
  };
}

function summaryTable(request: CertificateRequest, application: ApplicationDefinition): PdfNode {
  return {
    table: {
      widths: ['*', '*'],
      body: certificateRows(request, application).map(([label, value]) => [
        { text: label, bold: true, fillColor: LABEL_FILL },
        { text: value },
      ]),
    },
    layout: {
      hLineWidth: () => 0.75,
      vLineWidth: () => 0.75,
      hLineColor: () => TABLE_RULE,
      vLineColor: () => TABLE_RULE,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 6,
      paddingBottom: () => 6,
    },
    margin: [24, 0, 24, 28],
  };
}

function signatureBlock(request: CertificateRequest): PdfNode {
  return {
    unbreakable: true,
    columns: [
      { width: '*', text: '' },
      {
        width: SIGNATURE_COLUMN,
        alignment: 'center',
        stack: [
          {
            text: `Fait à ${ISSUE_PLACE}, le ${request.dateDelivrance}`,
            fontSize: 9,
            color: COLOURS.soft,
            margin: [0, 0, 0, 4],
          },
          { text: `POUR ${ISSUER.marque}`, bold: true, fontSize: 8.5, color: COLOURS.brand },
          { text: ISSUER.signataireTitre, bold: true, fontSize: 12, margin: [0, 2, 0, 8] },
          {
            columns: [
              { width: '*', text: '' },
              { width: 118, svg: ISSUER.signatureSvg, fit: [118, 76] },
              { width: 94, svg: ISSUER.cachetSvg, fit: [94, 94] },
              { width: '*', text: '' },
            ],
            columnGap: 10,
            margin: [0, 0, 0, 8],
          },
          {
            canvas: [
              { type: 'line', x1: 20, y1: 0, x2: 250, y2: 0, lineWidth: 1.2, lineColor: COLOURS.gold },
            ],
            margin: [0, 0, 0, 6],
          },
          { text: ISSUER.signataireNom, bold: true, fontSize: 11.5, color: COLOURS.brand },
        ],
      },
    ],
  };
}

function footer(request: CertificateRequest): PdfNode {
  return {
    columns: [
      { width: '*', text: `${ISSUER.marque} — ${ISSUER.slogan} · ${ISSUER.telephone}` },
      { width: 'auto', text: `Réf. ${request.reference} · Page 1 / 1`, alignment: 'right' },
    ],
    columnGap: 12,
    fontSize: 7.5,
    color: CAPTION,
    margin: [36, 8, 36, 14],
  };
}

/** A fine double frame in the maker's colours around the whole page, as on printed diplomas. */
function frame(pageSize: { width: number; height: number }): PdfNode {
  const { width, height } = pageSize;
  return {
    canvas: [
      { type: 'rect', x: 14, y: 14, w: width - 28, h: height - 28, lineWidth: 1.4, lineColor: COLOURS.brand },
      { type: 'rect', x: 19, y: 19, w: width - 38, h: height - 38, lineWidth: 0.6, lineColor: COLOURS.gold },
    ],
  };
}

export function certificateDefinition(
  request: CertificateRequest,
  application: ApplicationDefinition,
): CertificateDefinition {
  const titre = certificateTitle(request);
  return {
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: CERTIFICATE_MARGINS,
    info: { title: `${titre} — ${request.apprenant}`, creator: ISSUER.marque },
    defaultStyle: { font: 'Roboto', fontSize: 10, color: COLOURS.ink },
    images: {},
    background: (_page, pageSize) => frame(pageSize),
    content: [
      band(),
      header(request),
      rules(),
      {
        text: titre,
        alignment: 'center',
        bold: true,
        fontSize: 17,
        color: COLOURS.brand,
        margin: [0, 0, 0, 14],
      },
      { text: 'Décerné à', alignment: 'center', fontSize: 11, color: CAPTION, margin: [0, 0, 0, 6] },
      { text: request.apprenant, alignment: 'center', bold: true, fontSize: 20, margin: [0, 0, 0, 18] },
      {
        text: certificateStatement(request, application),
        alignment: 'center',
        fontSize: 11.5,
        lineHeight: 1.5,
        margin: [24, 0, 24, 24],
      },
      summaryTable(request, application),
      signatureBlock(request),
    ],
    footer: () => footer(request),
  };
}
