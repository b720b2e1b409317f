// The HTML page handed to the web view's print function: the same document as the PDF, laid out by the
// browser on A4 paper. Every text is escaped, so a name such as "Dupont & Fils <SARL>" prints as typed.

import { formatLabel, pageGeometry } from '../model/geometry';
import { logoOf, signatureBlock, HAND_SIGNATURE_TEXT, IMPORTED_SIGNATURE_TEXT } from '../model/parts';
import type { DocumentModel } from '../model/types';
import { PADDING_BY_DENSITY } from '../tableLayout';
import type { Density, ResolvedCell } from '../tableLayout';

const ESCAPES: Readonly<Record<string, string>> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"]/g, (character) => ESCAPES[character] ?? character);
}

/** Only embedded pictures: an image address from stored data must not reach out anywhere. */
function pictureSource(dataUrl: string | undefined): string | undefined {
  return dataUrl && /^data:image\/[a-z0-9.+-]+;base64,[a-z0-9+/=\s]+$/i.test(dataUrl) ? dataUrl : undefined;
}

function styles(model: DocumentModel): string {
  const { margeCssMm } = pageGeometry(model.orientation);
  const tableSize = model.orientation === 'landscape' ? 11 : 12;
  return `@page { size: A4 ${model.orientation}; margin: ${margeCssMm}mm; }
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; background: #fff; color: #111318; font-family: Inter, Arial, sans-serif;
  -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bande { display: flex; height: 5px; margin-bottom: 10px; }
.bande-bleue { width: 74%; background: #1D3F91; }
.bande-or { flex: 1; background: #E8A808; }
.entete { display: grid; grid-template-columns: 1fr auto 1fr; gap: 14px; align-items: center;
  padding-bottom: 12px; border-bottom: 2px solid #1D3F91; margin-bottom: 16px; }
.organisme { font-weight: 800; color: #1D3F91; font-size: 15px; }
.logo { max-height: 54px; max-width: 110px; display: block; }
.meta { text-align: right; font-size: 11.5px; color: #334155; white-space: pre-line; }
h1 { text-align: center; font-size: 16px; text-transform: uppercase; margin: 0 0 14px; }
table { width: 100%; border-collapse: collapse; border: 1pt solid #64748B; font-size: ${tableSize}px;
  table-layout: auto; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { background: #1D3F91; color: #fff; border: 0.75pt solid #93A8D8; }
td { border: 0.75pt solid #94A3B8; overflow-wrap: anywhere; word-break: break-word; }
tbody tr:nth-child(even) td { background: #F8FAFC; }
tbody tr.totaux td { background: #E4E7EC; font-weight: bold; }
.signature { margin: 24px 0 0 auto; width: 270px; text-align: center; font-size: 12px;
  break-inside: avoid; page-break-inside: avoid; }
.signature p { margin: 0 0 6px; }
.fonction { font-weight: bold; }
.visuels { display: flex; justify-content: center; align-items: center; gap: 12px; }
.visuel-signature { max-height: 66px; max-width: 130px; }
.visuel-cachet { max-height: 76px; max-width: 76px; }
.mention-importee { font-size: 10px; font-style: italic; color: #64748B; }
.mention-manuscrite { font-size: 11px; color: #64748B; margin: 26px 0 34px !important; }
.signataire { font-weight: 800; color: #1D3F91; }
.pied { margin-top: 20px; border-top: 1px solid #CBD5E1; padding-top: 6px; display: flex;
  justify-content: space-between; font-size: 10.5px; color: #5A6070; }`;
}

function cellStyle(h: string, v: string, density: Density): string {
  return `text-align:${h};vertical-align:${v};padding:${PADDING_BY_DENSITY[density]}`;
}

function tripleStyle(model: DocumentModel, triple: ResolvedCell | undefined, column: number): string {
  return cellStyle(
    triple?.h ?? model.alignements[column] ?? 'left',
    triple?.v ?? 'middle',
    triple?.pad ?? model.densiteTableau,
  );
}

function header(model: DocumentModel): string {
  const logo = pictureSource(logoOf(model.structure));
  const meta = [
    model.structure.mentionsDroite,
    ...(model.reference ? [`Réf. : ${model.reference}`] : []),
    `Date : ${model.dateDocument}`,
  ]
    .filter((line) => line.trim() !== '')
    .join('\n');
  return `<header class="entete">
<div class="organisme">${escapeHtml(model.structure.nomOrganisme)}</div>
<div>${logo ? `<img class="logo" src="${escapeHtml(logo)}" alt="Logo">` : ''}</div>
<div class="meta">${escapeHtml(meta)}</div>
</header>`;
}

function table(model: DocumentModel): string {
  if (model.entetes.length === 0) return '';
  const headings = model.entetes
    .map(
      (text, column) =>
        `<th style="${tripleStyle(model, model.alignementsEntetes?.[column], column)}">${escapeHtml(text)}</th>`,
    )
    .join('');
  const rows = model.lignes.map((row, rowIndex) => {
    const cells = model.entetes.map((_, column) => {
      const style = tripleStyle(model, model.alignementsCellules?.[rowIndex]?.[column], column);
      return `<td style="${style}">${escapeHtml(row[column] ?? '')}</td>`;
    });
    return `<tr>${cells.join('')}</tr>`;
  });
  if (model.ligneTotaux) {
    const cells = model.entetes.map((_, column) => {
      const style = cellStyle(model.alignements[column] ?? 'left', 'middle', model.densiteTableau);
      return `<td style="${style}">${escapeHtml(model.ligneTotaux?.[column] ?? '')}</td>`;
    });
    rows.push(`<tr class="totaux">${cells.join('')}</tr>`);
  }
  return `<table>
<thead><tr>${headings}</tr></thead>
<tbody>
${rows.join('\n')}
</tbody>
</table>`;
}

function signature(model: DocumentModel): string {
  if (!model.signable) return '';
  const block = signatureBlock(model);
  const signaturePicture = pictureSource(block.signature);
  const stamp = pictureSource(block.cachet);
  const signing =
    signaturePicture || stamp
      ? `<div class="visuels">${
          signaturePicture
            ? `<img class="visuel-signature" src="${escapeHtml(signaturePicture)}" alt="Signature">`
            : ''
        }${stamp ? `<img class="visuel-cachet" src="${escapeHtml(stamp)}" alt="Cachet">` : ''}</div>
<p class="mention-importee">${IMPORTED_SIGNATURE_TEXT}</p>`
      : `<p class="mention-manuscrite">${HAND_SIGNATURE_TEXT}</p>`;
  return `<section class="signature">
<p>${escapeHtml(block.lieuDate)}</p>
<p class="fonction">${escapeHtml(block.fonction)}</p>
${signing}
${block.signataire ? `<p class="signataire">${escapeHtml(block.signataire)}</p>` : ''}
</section>`;
}

export function printDocumentHtml(model: DocumentModel): string {
  return `<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>${escapeHtml(model.titre)}</title>
<style>
${styles(model)}
</style>
</head>
<body>
<div class="bande"><div class="bande-bleue"></div><div class="bande-or"></div></div>
${header(model)}
<h1>${escapeHtml(model.titre.toLocaleUpperCase('fr-FR'))}</h1>
${table(model)}
${signature(model)}
<footer class="pied"><span></span><span>${formatLabel(model.orientation)} · Page 1 / 1</span></footer>
</body>
</html>
`;
}
