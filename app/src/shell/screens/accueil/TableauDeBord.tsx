// The home dashboard: who is signed in for which organisation, the key figures, and the five modules.

import { useState } from 'react';
import { roleLabel } from '../../../accounts';
import type { Account, OrganisationIdentity, Rights } from '../../../accounts';
import { findCountry, findModuleByTable } from '../../../catalogue';
import type { ModuleDefinition } from '../../../catalogue';
import { loadSamples, localStore } from '../../../store';
import { Icone } from '../../../ui/Icone';
import { TexteAjuste } from '../../../ui/TexteAjuste';
import { openRecordOnArrival, searchOnArrival } from '../../../workspace';
import { totalCount } from '../../data/moduleCounts';
import type { DashboardAlerts, ModuleCounts } from '../../data/moduleCounts';
import { shortName } from '../../menus/menuEntries';
import { CarteClientsARelancer, CarteFranchises } from './CartesAlertes';
import { offersSampleLoading } from './dashboardRules';
import './accueil.css';

export interface TableauDeBordProps {
  compte: Account;
  structure: OrganisationIdentity;
  droits: Rights;
  secondaire: boolean;
  comptages: ModuleCounts;
  /** Worked out from the same records as the counts. */
  alertes: DashboardAlerts;
  modules: readonly ModuleDefinition[];
  onOuvrirModule: (moduleId: string) => void;
  onOuvrirAide: () => void;
  onExemplesCharges: () => Promise<void>;
}

export function TableauDeBord(props: TableauDeBordProps) {
  const { compte, structure, droits, secondaire, comptages, modules } = props;
  const [chargement, setChargement] = useState(false);
  const pays = findCountry(structure.paysCode).nom;
  const role = roleLabel(compte.role);
  const total = totalCount(comptages);
  const dossiers = findModuleByTable('dossiers_transit');
  const factures = findModuleByTable('factures_transit');

  const ouvrirDossier = (id: string) => {
    if (!dossiers) return;
    openRecordOnArrival(dossiers.id, id);
    props.onOuvrirModule(dossiers.id);
  };
  const ouvrirFacturesDe = (nomClient: string) => {
    if (!factures) return;
    searchOnArrival(factures, nomClient);
    props.onOuvrirModule(factures.id);
  };

  const chargerExemples = async () => {
    setChargement(true);
    try {
      await loadSamples(await localStore(), compte.identifiant);
      await props.onExemplesCharges();
    } finally {
      setChargement(false);
    }
  };

  return (
    <div className="korvel-accueil" data-testid="accueil">
      <div className="korvel-accueil-titre">
        <div className="korvel-accueil-titre-texte">
          <h1>Tableau de bord — {structure.nomOrganisme}</h1>
          <p className="korvel-accueil-session korvel-hide-phone">
            {pays} · {structure.devise} · Session : <strong>{compte.nom_complet}</strong> ({role})
          </p>
          <div className="korvel-accueil-puces korvel-phone-only">
            <span className="korvel-puce">
              {pays} · {structure.devise}
            </span>
            <span className="korvel-puce">
              {compte.nom_complet} ({role})
            </span>
          </div>
        </div>
        <div className="korvel-accueil-actions">
          {offersSampleLoading(total, secondaire, droits) ? (
            <button
              type="button"
              className="korvel-btn korvel-btn-primaire"
              data-testid="charger-exemples-accueil"
              disabled={chargement}
              onClick={() => void chargerExemples()}
            >
              <Icone nom="importer" />
              Charger des exemples (5 modules)
            </button>
          ) : null}
          <button
            type="button"
            className="korvel-btn"
            data-testid="btn-guide-interactif"
            onClick={props.onOuvrirAide}
          >
            <Icone nom="aide" />
            Guide interactif
          </button>
        </div>
      </div>

      <div className="korvel-accueil-grille">
        <div className="korvel-carte korvel-accueil-kpi">
          <span className="korvel-accueil-kpi-libelle">Total enregistrements</span>
          <TexteAjuste className="korvel-accueil-kpi-valeur" testId="kpi-total-fiches">
            {total}
          </TexteAjuste>
        </div>
        <div className="korvel-carte korvel-accueil-kpi">
          <span className="korvel-accueil-kpi-libelle">Modules intégrés</span>
          <TexteAjuste className="korvel-accueil-kpi-valeur" testId="kpi-modules-integres">
            {modules.length}
          </TexteAjuste>
        </div>
      </div>

      <h2 className="korvel-accueil-sous-titre">Accès rapide aux cinq modules</h2>
      <div className="korvel-accueil-grille">
        {modules.map((module) => (
          <button
            key={module.id}
            type="button"
            className="korvel-carte korvel-accueil-module"
            data-testid={`accueil-${module.id}`}
            title={module.nom}
            onClick={() => props.onOuvrirModule(module.id)}
          >
            <span className="korvel-accueil-module-icone">
              <Icone nom={module.icone} />
            </span>
            <span className="korvel-accueil-module-nom korvel-hide-phone">{module.nom}</span>
            <span className="korvel-accueil-module-nom korvel-phone-only">{shortName(module)}</span>
            <span className="korvel-badge korvel-badge-gris" data-testid={`compte-${module.id}`}>
              {comptages[module.id] ?? 0}
            </span>
          </button>
        ))}
      </div>

      <div className="korvel-accueil-alertes">
        <CarteFranchises franchises={props.alertes.franchises} onOuvrir={ouvrirDossier} />
        <CarteClientsARelancer
          clients={props.alertes.clients}
          devise={structure.devise}
          onOuvrir={ouvrirFacturesDe}
        />
      </div>
    </div>
  );
}
