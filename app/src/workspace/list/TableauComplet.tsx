import { useRef } from 'react';
import type { CSSProperties, MouseEvent } from 'react';
import { HEADER_ROW_ID, PADDING_BY_DENSITY, resolveCell } from '../../documents';
import type { ResolvedCell } from '../../documents';
import { SurfaceActions } from '../actions/SurfaceActions';
import { columnLabel, fieldTypeOf } from '../alignment/alignmentMode';
import { columnKind } from '../rules/columnKinds';
import type { ColumnKind } from '../rules/columnKinds';
import { isSample } from '../rules/kpis';
import { allSelected } from '../rules/selection';
import type { SortState } from '../rules/sort';
import { useEspace } from '../state/espace';
import { FieldValue, SampleBadge, Spacer, cellTitle } from './cells';
import { useVirtualRows } from './useVirtualRows';

const FULL_TABLE_COLUMNS = 6;
// A row's height at the default density: the first frame then needs no second pass to fit the window.
const ROW_HEIGHT = 51;

function cellStyle(resolved: ResolvedCell): CSSProperties {
  return { textAlign: resolved.h, verticalAlign: resolved.v, padding: PADDING_BY_DENSITY[resolved.pad] };
}

function columnClass(kind: ColumnKind | undefined, index: number, target: boolean): string {
  const first = index === 0 ? ' korvel-col-premiere' : '';
  return `korvel-col-${kind ?? 'libre'}${first}${target ? ' korvel-cible-alignement' : ''}`;
}

function sortMark(tri: SortState, cle: string): string {
  if (tri.colonne !== cle) return '';
  return tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]';
}

/** The full table of the visible records, with the alignment tool's targets. */
export function TableauComplet() {
  const { config, props, etat, envoyer, visibles: records, partiel } = useEspace();
  const { selection, tri, layout, alignement } = etat;
  const devise = props.devise;
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const colonnes = config.colonnes.slice(0, FULL_TABLE_COLUMNS);
  const champs = colonnes.map((cle) => config.champs.find((candidate) => candidate.cle === cle));
  const kinds = champs.map((field, index) => columnKind(field, index));
  const fenetre = useVirtualRows(records.length, bodyRef, ROW_HEIGHT);
  const framePadding = { padding: PADDING_BY_DENSITY[layout.densiteGlobale] };
  const cible = alignement.cible;
  const isTarget = (ligneId: string, cle: string) =>
    alignement.actif && cible?.ligneId === ligneId && cible.cle === cle;

  const headingClick = (event: MouseEvent, cle: string) => {
    if (alignement.actif) envoyer({ type: 'choisir-entete', cle, activer: false });
    else if (event.detail <= 1) envoyer({ type: 'trier', cle });
  };

  return (
    <table
      className={`korvel-tableau korvel-tableau-module${alignement.actif ? ' korvel-mode-alignement' : ''}`}
    >
      <thead>
        <tr>
          <th className="korvel-col-case" style={framePadding}>
            <input
              type="checkbox"
              aria-label="Tout sélectionner"
              disabled={partiel !== null}
              checked={allSelected(selection, records.length)}
              onChange={() => envoyer({ type: 'tout-cocher', visibles: records.map((record) => record.id) })}
            />
          </th>
          {colonnes.map((cle, index) => (
            <th
              key={cle}
              scope="col"
              style={cellStyle(resolveCell(layout, HEADER_ROW_ID, cle, fieldTypeOf(config, cle)))}
              className={columnClass(kinds[index], index, isTarget(HEADER_ROW_ID, cle))}
              title={
                alignement.actif
                  ? 'Cliquer pour aligner cette colonne'
                  : 'Cliquer pour trier (double-clic pour aligner)'
              }
              aria-sort={tri.colonne === cle ? (tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
              onClick={(event) => headingClick(event, cle)}
              onDoubleClick={() => envoyer({ type: 'choisir-entete', cle, activer: true })}
            >
              {columnLabel(config, cle)}
              {tri.colonne === cle ? <span className="korvel-marque-tri">{sortMark(tri, cle)}</span> : null}
            </th>
          ))}
          <th className="korvel-col-actions" style={framePadding}>
            Actions
          </th>
        </tr>
      </thead>
      <tbody ref={bodyRef}>
        <Spacer height={fenetre.before} colonnes={colonnes.length + 2} />
        {records.slice(fenetre.start, fenetre.end).map((record, offset) => {
          const position = fenetre.start + offset + 1;
          const sample = isSample(record);
          return (
            <tr
              key={record.id}
              data-ligne={position}
              className={selection.includes(record.id) ? 'korvel-ligne-choisie' : undefined}
            >
              <td className="korvel-col-case" style={framePadding}>
                <input
                  type="checkbox"
                  aria-label={`Sélectionner la ligne ${position}`}
                  checked={selection.includes(record.id)}
                  onChange={() => envoyer({ type: 'cocher', id: record.id })}
                />
              </td>
              {colonnes.map((cle, index) => {
                const field = champs[index];
                return (
                  <td
                    key={cle}
                    style={cellStyle(resolveCell(layout, record.id, cle, fieldTypeOf(config, cle)))}
                    className={columnClass(kinds[index], index, isTarget(record.id, cle))}
                    onClick={
                      alignement.actif
                        ? () =>
                            envoyer({ type: 'choisir-cellule', id: record.id, cle, position, activer: false })
                        : undefined
                    }
                    onDoubleClick={() =>
                      envoyer({ type: 'choisir-cellule', id: record.id, cle, position, activer: true })
                    }
                  >
                    <div className="korvel-cellule" title={cellTitle(field, record[cle])}>
                      {index === 0 && sample ? <SampleBadge /> : null}
                      <FieldValue field={field} value={record[cle]} devise={devise} />
                    </div>
                  </td>
                );
              })}
              <td className="korvel-col-actions" style={framePadding}>
                <SurfaceActions surface="ligne-tableau" record={record} className="korvel-actions-ligne" />
              </td>
            </tr>
          );
        })}
        <Spacer height={fenetre.after} colonnes={colonnes.length + 2} />
      </tbody>
    </table>
  );
}
