// The top-level states of a collaborator's browser: the join screen while no one is signed in, else the
// working shell over the owner's data, with the Wi-Fi banner and the conflict dialog.

import { useCallback, useMemo, useState } from 'react';
import { catalogue, today } from '../catalogue';
import { BanniereWifi, EcranRejoindreEquipe, useSecondaryDevice } from '../team/secondary';
import type { DemarrageSecondaire } from '../team/secondary';
import { EnTeteNu } from './EnTeteNu';
import { ShellDeTravail } from './ShellDeTravail';
import { DOSSIERS_TABLE, FACTURES_TABLE } from '../store';
import type { StoredRecord } from '../store';
import { dashboardAlertsOf, moduleCountsOf } from './data/moduleCounts';
import type { DashboardFigures } from './data/moduleCounts';
import { useAccountDisplay } from './preferences/useDisplayPreferences';
import type { ShellMemory } from './useShellMemory';

// The counts follow the owner's data held in memory; there is nothing to read again.
const countsAlwaysCurrent = () => Promise.resolve();

type Tables = Readonly<Record<string, readonly StoredRecord[]>>;
const NO_ROWS: readonly StoredRecord[] = [];

/** The dashboard's figures of the copy, each worked out again only when a table it reads changed. */
function useFigures(tables: Tables): DashboardFigures {
  const dossiers = tables[DOSSIERS_TABLE] ?? NO_ROWS;
  const factures = tables[FACTURES_TABLE] ?? NO_ROWS;
  const alertes = useMemo(
    () => dashboardAlertsOf({ [DOSSIERS_TABLE]: dossiers, [FACTURES_TABLE]: factures }, today()),
    [dossiers, factures],
  );
  const comptages = useMemo(() => moduleCountsOf(catalogue, tables), [tables]);
  return { comptages, alertes };
}

export function EtatsSecondaires({ demarrage }: { demarrage: DemarrageSecondaire }) {
  const { device } = demarrage;
  const etat = useSecondaryDevice(device);
  const [modeFormation, setModeFormation] = useState(false);
  const [messageParametres, setMessageParametres] = useState('');
  const [resultatJournal, setResultatJournal] = useState('');
  useAccountDisplay(etat.compte?.id);

  // Counts and warnings follow the owner's data held in memory.
  const figures = useFigures(etat.tables);
  const memoire: ShellMemory = {
    comptages: figures.comptages,
    alertes: figures.alertes,
    rafraichirComptages: countsAlwaysCurrent,
    messageParametres,
    setMessageParametres,
    resultatJournal,
    setResultatJournal,
  };
  // Stable, so that the shell's menus drawn from it are not drawn again at each refresh.
  const deconnecter = useCallback(() => device.deconnecter(), [device]);
  const echangeExterne = useMemo(
    () => ({ tablesExternes: etat.tables, onMutationExterne: device.ecrire }),
    [etat.tables, device],
  );

  if (!etat.compte) {
    return (
      <>
        <EnTeteNu />
        <EcranRejoindreEquipe
          structureNom={demarrage.info?.structureNom ?? ''}
          inviteParam={demarrage.invite}
          messageInitial={etat.messageConnexion}
          onConnecteWifi={(connexion) => device.connecter(connexion)}
        />
      </>
    );
  }
  return (
    <ShellDeTravail
      // A new session starts on the dashboard with a fresh history.
      key={etat.compte.id}
      compte={etat.compte}
      structure={etat.structure}
      onStructureChange={() => undefined}
      onVerrouiller={deconnecter}
      modeSecondaire
      banniere={
        <BanniereWifi
          compte={etat.compte}
          enLigne={etat.enLigne}
          attente={etat.attente}
          onSynchroniser={() => void device.synchroniser()}
          onDeconnecter={deconnecter}
        />
      }
      echangeExterne={echangeExterne}
      conflits={{ liste: etat.conflits, onResoudre: device.resoudreConflit, onFermer: device.fermerConflits }}
      modeFormation={modeFormation}
      onModeFormation={setModeFormation}
      memoire={memoire}
    />
  );
}
