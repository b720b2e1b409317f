import type { StoredRecord } from '../../store';
import { TexteAjuste } from '../../ui/TexteAjuste';
import { SurfaceActions } from '../actions/SurfaceActions';
import { StatusBadge } from '../list/cells';
import { useEspace } from '../state/espace';
import { ficheHeading, ficheItems } from './ficheItems';

/** The record view of the viewed record, as the last reload stored it. */
export function VueFiche({ record }: { record: StoredRecord }) {
  const { config, props, telephone } = useEspace();
  const statusField = config.champs.find((field) => field.type === 'statut');
  return (
    <article className="korvel-carte korvel-fiche" data-testid={`fiche-${config.id}`}>
      <header className="korvel-fiche-entete">
        <div>
          <h2 className="korvel-fiche-titre">{ficheHeading(config, record)}</h2>
          <span className="korvel-texte-discret">Version {String(record.version_enregistrement ?? '')}</span>
        </div>
        {statusField ? <StatusBadge value={record[statusField.cle]} /> : null}
      </header>
      <dl className={`korvel-fiche-grille${telephone ? ' korvel-fiche-grille-mobile' : ''}`}>
        {ficheItems(config, record, props.devise).map((item) => (
          <div
            key={item.field.cle}
            className={`korvel-fiche-item${telephone && item.pleineLigne ? ' korvel-fiche-item-large' : ''}`}
          >
            <dt title={item.field.libelle}>{item.label}</dt>
            <dd>
              {item.field.type === 'statut' && item.texte !== '—' ? (
                <StatusBadge value={item.texte} />
              ) : item.montant ? (
                <TexteAjuste className="korvel-fiche-montant">{item.texte}</TexteAjuste>
              ) : (
                item.texte
              )}
            </dd>
          </div>
        ))}
      </dl>
      <SurfaceActions surface="fiche" record={record} className="korvel-fiche-actions korvel-no-print" />
    </article>
  );
}
