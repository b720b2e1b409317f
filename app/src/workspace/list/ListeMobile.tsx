import { useRef } from 'react';
import { formatMoney, recordLabel } from '../../catalogue';
import type { ColumnAlignment, PhoneColumn } from '../../catalogue';
import type { StoredRecord } from '../../store';
import { isSample } from '../rules/kpis';
import { columnTotal } from '../rules/phoneTotals';
import { allSelected } from '../rules/selection';
import type { SortState } from '../rules/sort';
import { valueText } from '../rules/valueText';
import { useEspace } from '../state/espace';
import { SampleBadge, Spacer, StatusBadge } from './cells';
import { useVirtualRows } from './useVirtualRows';

const ALIGN: Record<ColumnAlignment, 'left' | 'center' | 'right'> = {
  gauche: 'left',
  centre: 'center',
  droite: 'right',
};

function sortMark(tri: SortState, cle: string): string {
  if (tri.colonne !== cle) return '';
  return tri.sens === 'asc' ? ' ▲' : ' ▼';
}

function PhoneCell({
  colonne,
  record,
  devise,
  first,
}: {
  colonne: PhoneColumn;
  record: StoredRecord;
  devise: string;
  first: boolean;
}) {
  const value = record[colonne.cle];
  if (colonne.type === 'statut') return <StatusBadge value={value} petit />;
  if (colonne.montantMobile) return <span className="korvel-montant">{formatMoney(value, devise)}</span>;
  if (colonne.type === 'date') return <span className="korvel-montant">{valueText(value)}</span>;
  return (
    <span className={first ? 'korvel-code-mobile' : 'korvel-texte-coupe'} title={valueText(value)}>
      {first && isSample(record) ? <SampleBadge court /> : null}
      {valueText(value)}
    </span>
  );
}

/** The phone list of the visible records: the phone columns and a row action sheet per row. */
export function ListeMobile({ colonnes }: { colonnes: readonly PhoneColumn[] }) {
  const { config, props, etat, envoyer, visibles: records, partiel } = useEspace();
  const { selection, tri, sousVue } = etat;
  const moduleId = config.id;
  const devise = props.devise;
  const sheetOpenFor = sousVue?.type === 'actions-ligne' ? sousVue.id : null;
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const fenetre = useVirtualRows(records.length, bodyRef, 48);
  const spanned = colonnes.length + 2;
  // Totals and selecting every row wait for the whole list.
  const showTotals = !partiel && records.length > 0 && colonnes.some((colonne) => colonne.montantMobile);

  return (
    <table className="korvel-tableau korvel-liste-mobile">
      <thead>
        <tr>
          <th className="korvel-col-case">
            <input
              type="checkbox"
              aria-label="Tout sélectionner"
              disabled={partiel !== null}
              checked={allSelected(selection, records.length)}
              onChange={() => envoyer({ type: 'tout-cocher', visibles: records.map((record) => record.id) })}
            />
          </th>
          {colonnes.map((colonne) => (
            <th
              key={colonne.cle}
              scope="col"
              style={{ textAlign: ALIGN[colonne.alignement] }}
              onClick={() => envoyer({ type: 'trier', cle: colonne.cle })}
            >
              {colonne.entete}
              {sortMark(tri, colonne.cle)}
            </th>
          ))}
          <th className="korvel-col-menu" aria-label="Actions">
            ⋮
          </th>
        </tr>
      </thead>
      <tbody ref={bodyRef}>
        <Spacer height={fenetre.before} colonnes={spanned} />
        {records.slice(fenetre.start, fenetre.end).map((record, offset) => {
          const label = recordLabel(record);
          return (
            <tr
              key={record.id}
              data-ligne={fenetre.start + offset + 1}
              className={selection.includes(record.id) ? 'korvel-ligne-choisie' : undefined}
            >
              <td className="korvel-col-case">
                <input
                  type="checkbox"
                  aria-label={`Sélectionner ${label}`}
                  checked={selection.includes(record.id)}
                  onChange={() => envoyer({ type: 'cocher', id: record.id })}
                />
              </td>
              {colonnes.map((colonne, index) => (
                <td
                  key={colonne.cle}
                  className={colonne.montantMobile ? 'korvel-cellule-montant' : undefined}
                  style={{ textAlign: ALIGN[colonne.alignement] }}
                  onClick={() => envoyer({ type: 'ouvrir-fiche', record })}
                >
                  <PhoneCell colonne={colonne} record={record} devise={devise} first={index === 0} />
                </td>
              ))}
              <td className="korvel-col-menu">
                <button
                  type="button"
                  className="korvel-btn korvel-btn-discret korvel-btn-menu-ligne"
                  aria-label={`Actions pour ${label}`}
                  aria-haspopup="dialog"
                  aria-expanded={sheetOpenFor === record.id}
                  data-testid={`btn-actions-ligne-${moduleId}`}
                  onClick={() => envoyer({ type: 'basculer-actions-ligne', id: record.id })}
                >
                  ⋮
                </button>
              </td>
            </tr>
          );
        })}
        <Spacer height={fenetre.after} colonnes={spanned} />
      </tbody>
      {showTotals ? (
        <tfoot>
          <tr className="korvel-ligne-totaux" data-testid={`ligne-totaux-${moduleId}`}>
            <td />
            {colonnes.map((colonne, index) => (
              <td key={colonne.cle} style={{ textAlign: ALIGN[colonne.alignement] }}>
                {colonne.montantMobile ? (
                  <span className="korvel-montant">
                    {formatMoney(columnTotal(records, colonne.cle), devise)}
                  </span>
                ) : index === 0 ? (
                  `Total (${records.length})`
                ) : null}
              </td>
            ))}
            <td />
          </tr>
        </tfoot>
      ) : null}
    </table>
  );
}
