import type { ModuleDefinition, PhoneColumn } from '../../catalogue';
import type { CellOverride, ModuleLayout, OverrideScope } from '../../documents';
import type { StoredRecord } from '../../store';
import { BarreAlignement } from '../alignment/BarreAlignement';
import type { AlignmentState } from '../alignment/alignmentMode';
import { Icone } from '../../ui/Icone';
import type { KpiCard } from '../rules/kpis';
import type { SortState } from '../rules/sort';
import { ALL_STATUSES, statusFieldOf } from '../rules/visibleList';
import { ListeMobile } from './ListeMobile';
import { TableauComplet } from './TableauComplet';

export interface VueListeProps {
  config: ModuleDefinition;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  telephone: boolean;
  chargement: boolean;
  aucunEnregistrement: boolean;
  visibles: readonly StoredRecord[];
  kpis: readonly KpiCard[];
  colonnesMobiles: readonly PhoneColumn[];
  recherche: string;
  filtreStatut: string;
  tri: SortState;
  selection: readonly string[];
  layout: ModuleLayout;
  alignement: AlignmentState;
  ligneActionsOuverte: string | null;
  onRecherche: (texte: string) => void;
  onFiltre: (statut: string) => void;
  onEffacerFiltres: () => void;
  onTrier: (cle: string) => void;
  onCocher: (id: string) => void;
  onToutCocher: () => void;
  onSupprimerSelection: () => void;
  onAjouter: () => void;
  onOuvrir: (record: StoredRecord) => void;
  onModifier: (record: StoredRecord) => void;
  onActions: (id: string) => void;
  onChoisirEntete: (cle: string, activer: boolean) => void;
  onChoisirCellule: (id: string, cle: string, position: number, activer: boolean) => void;
  onPortee: (portee: OverrideScope) => void;
  onChoixAlignement: (patch: CellOverride) => void;
  onReinitialiserAlignement: () => void;
}

function CartesKpi({ kpis }: { kpis: readonly KpiCard[] }) {
  return (
    <div className="korvel-kpis">
      {kpis.map((kpi) => (
        <div key={kpi.libelle} className="korvel-kpi">
          <span className="korvel-kpi-libelle">{kpi.libelle}</span>
          <strong className="korvel-kpi-valeur">{kpi.valeur}</strong>
        </div>
      ))}
    </div>
  );
}

function BarreRecherche(props: VueListeProps) {
  const { config } = props;
  const options = statusFieldOf(config)?.options ?? [];
  return (
    <div className="korvel-barre-recherche">
      <span className="korvel-recherche">
        <Icone nom="recherche" petite />
        <input
          type="search"
          className="korvel-input"
          placeholder="Rechercher…"
          aria-label={`Rechercher dans ${config.nom}`}
          data-testid={`recherche-${config.id}`}
          value={props.recherche}
          onChange={(event) => props.onRecherche(event.target.value)}
        />
      </span>
      {options.length > 0 ? (
        <select
          className="korvel-input korvel-filtre"
          aria-label="Filtrer par statut"
          data-testid={`filtre-${config.id}`}
          value={props.filtreStatut}
          onChange={(event) => props.onFiltre(event.target.value)}
        >
          <option value={ALL_STATUSES}>Tous</option>
          {options.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      ) : null}
      {props.peutEcrire ? (
        <button
          type="button"
          className="korvel-btn korvel-btn-primaire korvel-btn-ajouter"
          aria-label={`Ajouter ${config.objetCentral}`}
          title={`Ajouter ${config.objetCentral}`}
          data-testid={`ajouter-${config.id}`}
          onClick={props.onAjouter}
        >
          +
        </button>
      ) : null}
    </div>
  );
}

function Contenu(props: VueListeProps) {
  const { config } = props;
  if (props.chargement)
    return <div className="korvel-carte korvel-etat-liste">Chargement des données locales...</div>;
  if (props.aucunEnregistrement) {
    return (
      <div className="korvel-carte korvel-etat-liste">
        <p>Aucun élément enregistré dans {config.nom}.</p>
        {props.peutEcrire ? (
          <button type="button" className="korvel-btn korvel-btn-primaire" onClick={props.onAjouter}>
            Créer le premier élément
          </button>
        ) : null}
      </div>
    );
  }
  if (props.visibles.length === 0) {
    return (
      <div className="korvel-carte korvel-etat-liste">
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button type="button" className="korvel-btn" onClick={props.onEffacerFiltres}>
          Effacer les filtres
        </button>
      </div>
    );
  }
  if (props.telephone && !props.alignement.actif) {
    return (
      <div
        className="korvel-conteneur-liste korvel-conteneur-mobile"
        data-testid={`liste-${config.id}`}
        data-mobile-table="1"
      >
        <ListeMobile
          moduleId={config.id}
          colonnes={props.colonnesMobiles}
          records={props.visibles}
          devise={props.devise}
          selection={props.selection}
          tri={props.tri}
          ligneActionsOuverte={props.ligneActionsOuverte}
          onCocher={props.onCocher}
          onToutCocher={props.onToutCocher}
          onTrier={props.onTrier}
          onOuvrir={props.onOuvrir}
          onActions={props.onActions}
        />
      </div>
    );
  }
  return (
    <div className="korvel-conteneur-liste" data-testid={`liste-${config.id}`}>
      <TableauComplet
        config={config}
        records={props.visibles}
        devise={props.devise}
        peutEcrire={props.peutEcrire}
        selection={props.selection}
        tri={props.tri}
        layout={props.layout}
        alignement={props.alignement}
        onCocher={props.onCocher}
        onToutCocher={props.onToutCocher}
        onTrier={props.onTrier}
        onChoisirEntete={props.onChoisirEntete}
        onChoisirCellule={props.onChoisirCellule}
        onOuvrir={props.onOuvrir}
        onModifier={props.onModifier}
      />
    </div>
  );
}

export function VueListe(props: VueListeProps) {
  const showAlignmentBar = props.alignement.actif && props.visibles.length > 0 && !props.chargement;
  return (
    <div className="korvel-vue-liste">
      <CartesKpi kpis={props.kpis} />
      <BarreRecherche {...props} />
      {props.selection.length > 0 && props.peutSupprimer ? (
        <div className="korvel-barre-selection">
          <button
            type="button"
            className="korvel-btn korvel-btn-destructif"
            onClick={props.onSupprimerSelection}
          >
            Supprimer ({props.selection.length})
          </button>
        </div>
      ) : null}
      {showAlignmentBar ? (
        <BarreAlignement
          config={props.config}
          layout={props.layout}
          etat={props.alignement}
          onPortee={props.onPortee}
          onChoix={props.onChoixAlignement}
          onReinitialiser={props.onReinitialiserAlignement}
        />
      ) : null}
      <Contenu {...props} />
    </div>
  );
}
