// The pdfmake document definition of a document model: band, header, rules, title, table, signature
// block and a footer on every page. Pure: the engine that turns it into a file is loaded separately.

import { formatLabel, pageGeometry, tableFontSize } from '../model/geometry';
import { headerMetaLines, logoOf, organisationLines, signatureBlock } from '../model/parts';
import { HAND_SIGNATURE_TEXT, IMPORTED_SIGNATURE_TEXT } from '../model/parts';
import type { DocumentModel } from '../model/types';
import type { Orientation } from '../orientation';
import type { Density, HorizontalAlignment, ResolvedCell } from '../tableLayout';
import { BAND_BLUE_SHARE, COLOURS } from './style';

export type PdfNode = string | { readonly [key: string]: unknown };

type Margins = readonly [number, number, number, number];

export interface PdfDefinition {
  readonly pageSize: 'A4';
  readonly pageOrientation: Orientation;
  readonly pageMargins: Margins;
  readonly info: { readonly title: string; readonly creator: string };
  readonly defaultStyle: { readonly font: 'Roboto'; readonly fontSize: number; readonly color: string };
  readonly images: Readonly<Record<string, string>>;
  readonly content: readonly PdfNode[];
  readonly footer: (currentPage: number, pageCount: number) => PdfNode;
}

export const PAGE_MARGINS: Margins = [28, 28, 28, 42];
const HEADER_LOGO_COLUMN = 108;
const SIGNATURE_COLUMN = 240;

const PADDING: Readonly<Record<Density, { readonly across: number; readonly upDown: number }>> = {
  compact: { across: 3.5, upDown: 3 },
  normal: { across: 5, upDown: 4.8 },
  confort: { across: 7.5, upDown: 7.2 },
};

/** Cell padding; portrait pages are narrower, so they give up half a point across, down to 3.5. */
export function cellPadding(density: Density, orientation: Orientation) {
  const { across, upDown } = PADDING[density];
  return { across: orientation === 'portrait' ? Math.max(3.5, across - 0.5) : across, upDown };
}

/** Extra space inside a cell that pushes its text up, down or, with roomy padding, to the middle. */
export function verticalMargin(triple: ResolvedCell | undefined): Margins {
  if (!triple) return [0, 0, 0, 0];
  const c = triple.pad === 'confort' ? 4 : triple.pad === 'compact' ? 1.5 : 2.5;
  if (triple.v === 'top') return [0, 0, 0, 2 * c];
  if (triple.v === 'bottom') return [0, 2 * c, 0, 0];
  if (triple.v === 'middle' && triple.pad === 'confort') return [0, c, 0, c];
  return [0, 0, 0, 0];
}

function band(width: number): PdfNode {
  const blue = Math.round(width * BAND_BLUE_SHARE);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: blue, h: 5, color: COLOURS.brand },
      { type: 'rect', x: blue, y: 0, w: width - blue, h: 5, color: COLOURS.gold },
    ],
    margin: [0, 0, 0, 10],
  };
}

function header(model: DocumentModel, hasLogo: boolean): PdfNode {
  return {
    columns: [
      {
        width: '*',
        stack: organisationLines(model.structure),
        fontSize: 9.5,
        bold: true,
        color: COLOURS.brand,
      },
      {
        width: HEADER_LOGO_COLUMN,
        stack: hasLogo ? [{ image: 'logo', fit: [96, 54], alignment: 'center' }] : [],
      },
      { width: '*', stack: headerMetaLines(model), alignment: 'right', fontSize: 8.5, color: COLOURS.meta },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 10],
  };
}

function rules(width: number): PdfNode {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0, x2: width, y2: 0, lineWidth: 1.5, lineColor: COLOURS.brand },
      { type: 'line', x1: 0, y1: 3, x2: width, y2: 3, lineWidth: 0.8, lineColor: COLOURS.gold },
    ],
    margin: [0, 0, 0, 14],
  };
}

function title(model: DocumentModel): PdfNode {
  return {
    text: model.titre.toLocaleUpperCase('fr-FR'),
    fontSize: 13.5,
    bold: true,
    color: COLOURS.ink,
    alignment: 'center',
    margin: [0, 0, 0, 12],
  };
}

function columnWidths(model: DocumentModel): string[] {
  const widths = model.largeursColonnes;
  return widths && widths.length === model.entetes.length ? [...widths] : model.entetes.map(() => '*');
}

function table(model: DocumentModel): PdfNode {
  const columnCount = model.entetes.length;
  const fontSize = tableFontSize(model.orientation, columnCount);
  const align = (triple: ResolvedCell | undefined, column: number): HorizontalAlignment =>
    triple?.h ?? model.alignements[column] ?? 'left';
  const headingRow = model.entetes.map((text, column) => {
    const triple = model.alignementsEntetes?.[column];
    return {
      text,
      bold: true,
      color: COLOURS.white,
      fillColor: COLOURS.brand,
      alignment: align(triple, column),
      margin: verticalMargin(triple),
    };
  });
  const bodyRows = model.lignes.map((row, rowIndex) =>
    model.entetes.map((_, column) => {
      const triple = model.alignementsCellules?.[rowIndex]?.[column];
      return {
        text: row[column] ?? '',
        alignment: align(triple, column),
        margin: verticalMargin(triple),
        ...(rowIndex % 2 === 1 && { fillColor: COLOURS.zebra }),
      };
    }),
  );
  const totalRows = model.ligneTotaux
    ? [
        model.entetes.map((_, column) => ({
          text: model.ligneTotaux?.[column] ?? '',
          bold: true,
          fillColor: COLOURS.totalFill,
          alignment: model.alignements[column] ?? 'left',
        })),
      ]
    : [];
  const rowCount = 1 + bodyRows.length + totalRows.length;
  const padding = cellPadding(model.densiteTableau, model.orientation);
  const strongLine = (index: number, last: number) => index === 0 || index === last;
  return {
    table: {
      headerRows: 1,
      dontBreakRows: true,
      widths: columnWidths(model),
      body: [headingRow, ...bodyRows, ...totalRows],
    },
    layout: {
      hLineWidth: (index: number) => (strongLine(index, rowCount) || index === 1 ? 0.9 : 0.65),
      vLineWidth: (index: number) => (strongLine(index, columnCount) ? 0.9 : 0.65),
      hLineColor: (index: number) => (strongLine(index, rowCount) ? COLOURS.ruleStrong : COLOURS.rule),
      vLineColor: (index: number) => (strongLine(index, columnCount) ? COLOURS.ruleStrong : COLOURS.rule),
      paddingLeft: () => padding.across,
      paddingRight: () => padding.across,
      paddingTop: () => padding.upDown,
      paddingBottom: () => padding.upDown,
    },
    fontSize,
  };
}

function signature(model: DocumentModel): PdfNode {
  const block = signatureBlock(model);
  const images = [
    ...(block.signature ? [{ image: 'signature', fit: [105, 64], width: 'auto' }] : []),
    ...(block.cachet ? [{ image: 'cachet', fit: [72, 72], width: 'auto' }] : []),
  ];
  const signing: PdfNode[] =
    images.length > 0
      ? [
          {
            columns: [{ width: '*', text: '' }, ...images, { width: '*', text: '' }],
            columnGap: 8,
            margin: [0, 2, 0, 6],
          },
          {
            text: IMPORTED_SIGNATURE_TEXT,
            fontSize: 7,
            italics: true,
            color: COLOURS.caption,
            margin: [0, 0, 0, 4],
          },
        ]
      : [{ text: HAND_SIGNATURE_TEXT, fontSize: 8, color: COLOURS.muted, margin: [0, 18, 0, 32] }];
  return {
    unbreakable: true,
    margin: [0, 22, 0, 0],
    stack: [
      {
        columns: [
          { width: '*', text: '' },
          {
            width: SIGNATURE_COLUMN,
            alignment: 'center',
            stack: [
              { text: block.lieuDate, fontSize: 8.5, color: COLOURS.soft, margin: [0, 0, 0, 5] },
              { text: block.fonction, fontSize: 10, bold: true, margin: [0, 0, 0, 8] },
              ...signing,
              ...(block.signataire
                ? [{ text: block.signataire, fontSize: 10, bold: true, color: COLOURS.brand }]
                : []),
            ],
          },
        ],
      },
    ],
  };
}

function footer(orientation: Orientation) {
  return (currentPage: number, pageCount: number): PdfNode => ({
    text: `${formatLabel(orientation)} · Page ${currentPage} sur ${pageCount}`,
    alignment: 'right',
    fontSize: 7.5,
    color: COLOURS.muted,
    margin: [28, 8, 28, 16],
  });
}

/** Images that are set and enabled; the PDF engine only reads PNG and JPEG data URLs. */
function images(model: DocumentModel): Record<string, string> {
  const block = signatureBlock(model);
  const logo = logoOf(model.structure);
  return {
    ...(logo && { logo }),
    ...(block.signature && { signature: block.signature }),
    ...(block.cachet && { cachet: block.cachet }),
  };
}

export function pdfDefinition(model: DocumentModel): PdfDefinition {
  const geometry = pageGeometry(model.orientation);
  const width = geometry.largeurUtilePt;
  const pictures = images(model);
  return {
    pageSize: 'A4',
    pageOrientation: model.orientation,
    pageMargins: PAGE_MARGINS,
    info: { title: model.titre, creator: model.structure.nomOrganisme },
    defaultStyle: { font: 'Roboto', fontSize: geometry.taillePolicePt, color: COLOURS.ink },
    images: pictures,
    content: [
      band(width),
      header(model, pictures.logo !== undefined),
      rules(width),
      title(model),
      ...(model.entetes.length > 0 ? [table(model)] : []),
      ...(model.signable ? [signature(model)] : []),
    ],
    footer: footer(model.orientation),
  };
}
