import { useMemo, useRef } from 'react';
import type { ReactNode } from 'react';
import { phoneColumns } from '../../catalogue';
import { Icone } from '../../ui/Icone';
import { TexteAjuste } from '../../ui/TexteAjuste';
import { SurfaceActions } from '../actions/SurfaceActions';
import { BarreAlignement } from '../alignment/BarreAlignement';
import { useListScroll } from '../frame/useListScroll';
import { kpiCards } from '../rules/kpis';
import type { KpiCard } from '../rules/kpis';
import { ALL_STATUSES, statusFieldOf } from '../rules/visibleList';
import { useEspace } from '../state/espace';
import { ListeMobile } from './ListeMobile';
import { TableauComplet } from './TableauComplet';
import { useSidewaysCue } from './useSidewaysCue';

/** Shown in a KPI card while the figures wait for the rest of the table. */
const VALEUR_EN_ATTENTE = '…';

function CartesKpi({ kpis }: { kpis: readonly KpiCard[] }) {
  return (
    <div className="korvel-kpis">
      {kpis.map((kpi) => (
        <div key={kpi.libelle} className="korvel-kpi">
          <span className="korvel-kpi-libelle">{kpi.libelle}</span>
          <TexteAjuste className="korvel-kpi-valeur">{kpi.valeur}</TexteAjuste>
        </div>
      ))}
    </div>
  );
}

function BarreRecherche() {
  const { config, etat, envoyer } = useEspace();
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
          value={etat.recherche}
          onChange={(event) => envoyer({ type: 'rechercher', texte: event.target.value })}
        />
      </span>
      {options.length > 0 ? (
        <select
          className="korvel-input korvel-filtre"
          aria-label="Filtrer par statut"
          data-testid={`filtre-${config.id}`}
          value={etat.filtreStatut}
          onChange={(event) => envoyer({ type: 'filtrer', statut: event.target.value })}
        >
          <option value={ALL_STATUSES}>Tous</option>
          {options.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      ) : null}
      <SurfaceActions surface="recherche" />
    </div>
  );
}

function Contenu() {
  const { config, telephone, etat, envoyer, donnees, chargement, partiel, visibles } = useEspace();
  const colonnesMobiles = useMemo(() => phoneColumns(config), [config]);
  if (chargement)
    return <div className="korvel-carte korvel-etat-liste">Chargement des données locales...</div>;
  // While the first rows stand for the list, the records themselves are still being read.
  if ((partiel ? partiel.total : donnees.records.length) === 0) {
    return (
      <div className="korvel-carte korvel-etat-liste">
        <p>Aucun élément enregistré dans {config.nom}.</p>
        {etat.droits.peutEcrire ? (
          <button
            type="button"
            className="korvel-btn korvel-btn-primaire"
            onClick={() => envoyer({ type: 'ouvrir-formulaire', record: null })}
          >
            Créer le premier élément
          </button>
        ) : null}
      </div>
    );
  }
  if (visibles.length === 0) {
    return (
      <div className="korvel-carte korvel-etat-liste">
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button type="button" className="korvel-btn" onClick={() => envoyer({ type: 'effacer-filtres' })}>
          Effacer les filtres
        </button>
      </div>
    );
  }
  const mobile = telephone && !etat.alignement.actif;
  return (
    <CadreDefilant mobile={mobile} testId={`liste-${config.id}`}>
      {mobile ? <ListeMobile colonnes={colonnesMobiles} /> : <TableauComplet />}
    </CadreDefilant>
  );
}

/** The table's scrolling box, shaded on each side that hides columns. */
function CadreDefilant({
  mobile,
  testId,
  children,
}: {
  mobile: boolean;
  testId: string;
  children: ReactNode;
}) {
  const cadre = useRef<HTMLDivElement>(null);
  const boite = useRef<HTMLDivElement>(null);
  useSidewaysCue(cadre, boite);
  return (
    <div className="korvel-cadre-defilant" ref={cadre}>
      <div
        ref={boite}
        className={`korvel-conteneur-liste${mobile ? ' korvel-conteneur-mobile' : ''}`}
        data-testid={testId}
        data-mobile-table={mobile ? '1' : undefined}
      >
        {children}
      </div>
    </div>
  );
}

export function VueListe() {
  const { config, props, etat, envoyer, chargement, partiel, visibles, defilement } = useEspace();
  const racine = useRef<HTMLDivElement>(null);
  useListScroll(racine, !chargement, partiel === null, defilement);
  const kpis = useMemo(
    () =>
      partiel
        ? config.indicateurs.map((kpi) => ({ libelle: kpi.libelle, valeur: VALEUR_EN_ATTENTE }))
        : kpiCards(config, visibles, props.devise),
    [config, partiel, visibles, props.devise],
  );
  const showAlignmentBar = etat.alignement.actif && visibles.length > 0 && !chargement;
  return (
    <div className="korvel-vue-liste" ref={racine}>
      <CartesKpi kpis={kpis} />
      <BarreRecherche />
      <SurfaceActions surface="selection" className="korvel-barre-selection" />
      {showAlignmentBar ? (
        <BarreAlignement
          config={config}
          layout={etat.layout}
          etat={etat.alignement}
          onPortee={(portee) => envoyer({ type: 'portee-alignement', portee })}
          onChoix={(patch) => envoyer({ type: 'choix-alignement', patch })}
          onReinitialiser={() => envoyer({ type: 'reinitialiser-alignement' })}
        />
      ) : null}
      <Contenu />
    </div>
  );
}
