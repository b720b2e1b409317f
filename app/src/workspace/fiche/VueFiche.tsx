import type { ModuleDefinition } from '../../catalogue';
import { SelecteurOrientation } from '../../documents';
import type { Orientation } from '../../documents';
import type { StoredRecord } from '../../store';
import { Icone } from '../../ui/Icone';
import { StatusBadge } from '../list/cells';
import { ficheHeading, ficheItems } from './ficheItems';

interface Props {
  config: ModuleDefinition;
  record: StoredRecord;
  devise: string;
  telephone: boolean;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  orientation: Orientation;
  onOrientation: (orientation: Orientation) => void;
  onSupprimer: () => void;
  onModifier: () => void;
}

export function VueFiche({
  config,
  record,
  devise,
  telephone,
  peutEcrire,
  peutSupprimer,
  orientation,
  onOrientation,
  onSupprimer,
  onModifier,
}: Props) {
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
        {ficheItems(config, record, devise).map((item) => (
          <div
            key={item.field.cle}
            className={`korvel-fiche-item${telephone && item.pleineLigne ? ' korvel-fiche-item-large' : ''}`}
          >
            <dt title={item.field.libelle}>{item.label}</dt>
            <dd>
              {item.field.type === 'statut' && item.texte !== '—' ? (
                <StatusBadge value={item.texte} />
              ) : (
                item.texte
              )}
            </dd>
          </div>
        ))}
      </dl>
      <div className="korvel-fiche-actions korvel-no-print">
        {peutSupprimer ? (
          <button
            type="button"
            className="korvel-btn korvel-btn-destructif"
            data-testid={`supprimer-fiche-${config.id}`}
            onClick={onSupprimer}
          >
            <Icone nom="supprimer" petite />
            Supprimer
          </button>
        ) : null}
        {peutEcrire ? (
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            data-testid={`modifier-fiche-${config.id}`}
            onClick={onModifier}
          >
            <Icone nom="modifier" petite />
            Modifier
          </button>
        ) : null}
        <SelecteurOrientation
          type="fiche"
          prefixe="orientation-fiche"
          valeur={orientation}
          onChange={onOrientation}
          compact={telephone}
        />
      </div>
    </article>
  );
}
