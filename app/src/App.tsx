// The application's root: runs the start-up sequence once, then shows one of the top-level states —
// loading text, owner set-up assistant, sign-in screen, or the working shell.

import { useEffect, useState } from 'react';
import { AssistantProprietaire, EcranConnexion, LOCK_REASONS, useSession } from './accounts';
import type { Account, OrganisationIdentity } from './accounts';
import { EnTeteNu } from './shell/EnTeteNu';
import { EtatsSecondaires } from './shell/EtatsSecondaires';
import { ShellDeTravail } from './shell/ShellDeTravail';
import { displayPreferences, useAccountDisplay } from './shell/preferences/useDisplayPreferences';
import { runStartup } from './shell/startup';
import type { StartupResult } from './shell/startup';
import { useShellMemory } from './shell/useShellMemory';
import { useOwnerSharing } from './team/owner';
import { startSecondaryDevice } from './team/secondary';
import type { DemarrageSecondaire } from './team/secondary';

type Demarrage = { secondaire: DemarrageSecondaire } | { principal: StartupResult };

/** A collaborator's browser never opens the owner's start-up: its data lives on the owner's device. */
async function startWindow(): Promise<Demarrage> {
  const secondaire = await startSecondaryDevice();
  return secondaire ? { secondaire } : { principal: await runStartup() };
}

export function App() {
  const [demarrage, setDemarrage] = useState<Demarrage>();
  const [echec, setEchec] = useState('');

  useEffect(() => {
    let actif = true;
    startWindow().then(
      (resultat) => {
        if (!actif) return;
        // The first screen after the loading text already wears the account's own theme.
        if ('principal' in resultat)
          displayPreferences().followAccount(resultat.principal.session.compte?.id);
        setDemarrage(resultat);
      },
      (erreur: unknown) => {
        if (actif) setEchec(erreur instanceof Error ? erreur.message : String(erreur));
      },
    );
    return () => {
      actif = false;
    };
  }, []);

  if (!demarrage) {
    return (
      <div className="korvel-chargement" data-testid="ecran-chargement">
        Chargement de Quaivex...
        {echec ? (
          <p className="korvel-erreur korvel-chargement-echec" role="alert">
            {`Impossible d'ouvrir les données locales de cet appareil : ${echec}`}
          </p>
        ) : null}
      </div>
    );
  }
  if ('secondaire' in demarrage) return <EtatsSecondaires demarrage={demarrage.secondaire} />;
  return <EtatsPrincipaux demarrage={demarrage.principal} />;
}

function EtatsPrincipaux({ demarrage }: { demarrage: StartupResult }) {
  const { session, connecter, verrouiller, terminerAssistant, rechargerComptes } = useSession(
    demarrage.session,
    demarrage.store,
  );
  const [structure, setStructure] = useState<OrganisationIdentity>(demarrage.structure);
  const memoire = useShellMemory(demarrage.store, demarrage);
  // Runs while the window is locked too: collaborators' changes keep arriving. The records it applies
  // are announced as written from outside, which the shell's figures follow by themselves.
  const partage = useOwnerSharing(demarrage.store, {
    onComptesModifies: () => void rechargerComptes().catch(() => undefined),
  });
  const [modeFormation, setModeFormation] = useState(false);
  // Theme and form display follow the account in force, the locked one included.
  useAccountDisplay(session.compte?.id);

  if (!session.compte) {
    return (
      <>
        <EnTeteNu />
        <AssistantProprietaire
          onTerminer={async (identifiant, pin, identity) => {
            await terminerAssistant(identifiant, pin, identity);
            setStructure(identity);
            await memoire.rafraichirComptages();
          }}
        />
      </>
    );
  }
  if (session.verrouille) {
    return (
      <>
        <EnTeteNu />
        <EcranConnexion
          key={session.comptes.map((compte) => `${compte.id}:${String(compte.actif)}`).join()}
          comptes={session.comptes}
          raisonVerrouillage={session.raisonVerrouillage}
          onConnecte={async (compte: Account) => {
            // Counted before the working shell shows, so the dashboard never paints stale figures.
            await memoire.rafraichirComptages();
            connecter(compte);
          }}
        />
      </>
    );
  }
  return (
    <ShellDeTravail
      compte={session.compte}
      structure={structure}
      onStructureChange={setStructure}
      onVerrouiller={() => verrouiller(LOCK_REASONS.manuel)}
      modeFormation={modeFormation}
      onModeFormation={setModeFormation}
      memoire={memoire}
      partage={partage}
    />
  );
}
