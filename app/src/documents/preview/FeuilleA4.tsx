// One A4 sheet of the viewer at its true size in pixels: band, header, title, the page's rows, and on
// the last page the total row and the signature block.

import type { CSSProperties } from 'react';
import { formatLabel } from '../model/geometry';
import { HAND_SIGNATURE_TEXT, IMPORTED_SIGNATURE_TEXT, logoOf, signatureBlock } from '../model/parts';
import type { DocumentModel, DocumentType } from '../model/types';
import { PADDING_BY_DENSITY } from '../tableLayout';
import type { HorizontalAlignment, ResolvedCell } from '../tableLayout';
import { pageCount, pageRows, sheetSize, sheetSubtitle } from './pages';

export interface FeuilleA4Props {
  readonly modele: DocumentModel;
  readonly typeDocument: DocumentType;
  /** From 0. */
  readonly page: number;
}

function cellStyle(modele: DocumentModel, triple: ResolvedCell | undefined, column: number): CSSProperties {
  return {
    textAlign: triple?.h ?? modele.alignements[column] ?? 'left',
    verticalAlign: triple?.v ?? 'middle',
    padding: PADDING_BY_DENSITY[triple?.pad ?? modele.densiteTableau ?? 'normal'],
  };
}

function totalAlignment(modele: DocumentModel, column: number): HorizontalAlignment {
  return modele.alignements[column] ?? (column === 0 ? 'left' : 'right');
}

function Entete({ modele }: { readonly modele: DocumentModel }) {
  const { structure } = modele;
  const logo = logoOf(structure);
  const meta = [
    structure.mentionsDroite,
    ...(modele.reference ? [`Réf. : ${modele.reference}`] : []),
    `Date : ${modele.dateDocument}`,
    `Format : ${formatLabel(modele.orientation)}`,
  ]
    .filter((line) => line.trim() !== '')
    .join('\n');
  return (
    <header className="korvel-a4-entete">
      <div>
        <div className="korvel-a4-organisme">{structure.nomOrganisme}</div>
        {structure.niveaux
          .filter((line) => line.trim() !== '')
          .map((line, index) => (
            <div key={index} className="korvel-a4-niveau">
              {line}
            </div>
          ))}
      </div>
      <div className="korvel-a4-logo">{logo ? <img src={logo} alt="Logo entreprise" /> : null}</div>
      <div className="korvel-a4-meta">{meta}</div>
    </header>
  );
}

function Tableau({ modele, typeDocument, page }: FeuilleA4Props) {
  const { debut, fin } = pageRows(page, modele.lignes.length, modele.orientation);
  const lastPage = page === pageCount(modele.lignes.length, modele.orientation) - 1;
  const labelColumn = (column: number) => typeDocument === 'fiche' && (column === 0 || column === 2);
  return (
    <table className="korvel-a4-tableau">
      <thead>
        <tr>
          {modele.entetes.map((text, column) => (
            <th key={column} style={cellStyle(modele, modele.alignementsEntetes?.[column], column)}>
              {text}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {modele.lignes.slice(debut, fin).map((row, offset) => (
          <tr key={debut + offset} className={offset % 2 === 1 ? 'korvel-a4-zebre' : undefined}>
            {modele.entetes.map((_, column) => (
              <td
                key={column}
                className={labelColumn(column) ? 'korvel-a4-rubrique' : undefined}
                style={cellStyle(modele, modele.alignementsCellules?.[debut + offset]?.[column], column)}
              >
                {row[column] ?? ''}
              </td>
            ))}
          </tr>
        ))}
      </tbody>
      {lastPage && modele.ligneTotaux ? (
        <tfoot>
          <tr className="korvel-a4-totaux">
            {modele.entetes.map((_, column) => (
              <td
                key={column}
                style={{
                  textAlign: totalAlignment(modele, column),
                  padding: PADDING_BY_DENSITY[modele.densiteTableau],
                }}
              >
                {modele.ligneTotaux?.[column] ?? ''}
              </td>
            ))}
          </tr>
        </tfoot>
      ) : null}
    </table>
  );
}

function Signature({ modele }: { readonly modele: DocumentModel }) {
  const block = signatureBlock(modele);
  const { structure } = modele;
  return (
    <section className="korvel-a4-signature">
      <div className="korvel-a4-lieu-date">{block.lieuDate}</div>
      <div className="korvel-a4-fonction">{block.fonction}</div>
      {block.signature || block.cachet ? (
        <>
          <div className="korvel-a4-visuels">
            {block.signature ? (
              <img className="korvel-a4-visuel-signature" src={block.signature} alt="Signature" />
            ) : null}
            {block.cachet ? (
              <img className="korvel-a4-visuel-cachet" src={block.cachet} alt="Cachet" />
            ) : null}
          </div>
          <div className="korvel-a4-mention-importee">{IMPORTED_SIGNATURE_TEXT}</div>
        </>
      ) : (
        <div className="korvel-a4-mention-manuscrite">{HAND_SIGNATURE_TEXT}</div>
      )}
      {structure.signataireNom.trim() !== '' ? (
        <div className="korvel-a4-signataire">
          {[structure.signataireTitre.trim(), structure.signataireNom.trim()].filter(Boolean).join(' ')}
        </div>
      ) : null}
    </section>
  );
}

export function FeuilleA4({ modele, typeDocument, page }: FeuilleA4Props) {
  const { largeur, hauteur } = sheetSize(modele.orientation);
  const pages = pageCount(modele.lignes.length, modele.orientation);
  return (
    <article
      className="korvel-a4-feuille"
      data-testid="apercu-feuille-a4"
      data-orientation={modele.orientation}
      style={{ width: largeur, minHeight: hauteur }}
    >
      <div className="korvel-a4-bande" aria-hidden="true" />
      <Entete modele={modele} />
      <h2 className="korvel-a4-titre">{modele.titre.toLocaleUpperCase('fr-FR')}</h2>
      <p className="korvel-a4-sous-titre">{sheetSubtitle(modele.orientation, modele.entetes.length)}</p>
      {modele.entetes.length > 0 ? <Tableau modele={modele} typeDocument={typeDocument} page={page} /> : null}
      {page === pages - 1 ? <Signature modele={modele} /> : null}
      <footer className="korvel-a4-pied">
        <span>{modele.structure.nomOrganisme}</span>
        <strong data-testid="apercu-pied-page">
          {formatLabel(modele.orientation)} · Page {page + 1} / {pages}
        </strong>
      </footer>
    </article>
  );
}
