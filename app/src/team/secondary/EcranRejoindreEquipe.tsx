// The join screen of a collaborator's device: the invitation code first, then the identifier, PIN and
// password, with the compulsory change of both at the first access. Credential digests are computed on
// this device (off the page's thread when the browser has no WebCrypto) while a progress state shows.

import { useState } from 'react';
import type { FormEvent } from 'react';
import { credentialDigests, keepPinDigits } from '../../accounts';
import type { CredentialRequest } from '../../accounts';
import { application } from '../../catalogue';
import { Icone } from '../../ui/Icone';
import { deviceLabel } from './deviceLabel';
import { COMPTE_INCONNU, joinWithCode, signInCollaborator } from './joinFlow';
import type { CompteVise, Connexion, EtapeConnexion, SaisieConnexion } from './joinFlow';
import { wifiApi } from './wifiApi';
import type { WifiApi } from './wifiApi';
import './secondary.css';
import { ChampLibelle } from '../../ui/ChampLibelle';

export interface EcranRejoindreEquipeProps {
  /** The owner's organisation name, as the server's info route reported it; "" when none. */
  readonly structureNom: string;
  /** The page's `invite` parameter. */
  readonly inviteParam: string;
  /** Why the last session ended, handed over by the shell. */
  readonly messageInitial: string;
  /** The screen stays busy until the returned promise settles. */
  readonly onConnecteWifi: (connexion: Connexion) => void | Promise<void>;
  readonly api?: Pick<WifiApi, 'rejoindre' | 'salt' | 'login'>;
  readonly digests?: (requests: readonly CredentialRequest[]) => Promise<string[]>;
}

type Onglet = 'invite' | 'connexion';

const SAISIE_VIDE: SaisieConnexion = {
  identifiant: '',
  motDePasse: '',
  pin: '',
  nouveauMotDePasse: '',
  confirmationMotDePasse: '',
  nouveauPin: '',
  confirmationPin: '',
};

const ETAPES: Record<EtapeConnexion, string> = {
  empreintes: 'Calcul sécurisé de vos codes sur cet appareil…',
  envoi: "Connexion à l'appareil maître…",
};

const defaultApi = wifiApi();
const onlyDigits = (typed: string) => typed.replace(/[^0-9]/g, '').slice(0, 6);

export function EcranRejoindreEquipe(props: EcranRejoindreEquipeProps) {
  const api = props.api ?? defaultApi;
  const digests = props.digests ?? ((requests) => credentialDigests(requests));
  const [onglet, setOnglet] = useState<Onglet>('invite');
  const [code, setCode] = useState(() => onlyDigits(props.inviteParam));
  const [compte, setCompte] = useState<CompteVise>(COMPTE_INCONNU);
  const [saisie, setSaisie] = useState<SaisieConnexion>(SAISIE_VIDE);
  const [info, setInfo] = useState('');
  const [erreur, setErreur] = useState(props.messageInitial);
  const [occupe, setOccupe] = useState(false);
  const [etape, setEtape] = useState<EtapeConnexion | null>(null);
  const label = deviceLabel(globalThis.navigator?.userAgent ?? '');

  const changer = (cle: keyof SaisieConnexion, valeur: string) =>
    setSaisie((avant) => ({ ...avant, [cle]: valeur }));

  function choisirConnexionDirecte() {
    setOnglet('connexion');
    setCompte(COMPTE_INCONNU);
    setInfo('');
    setErreur('');
  }

  async function validerCode(event: FormEvent) {
    event.preventDefault();
    if (occupe) return;
    setOccupe(true);
    setErreur('');
    try {
      const issue = await joinWithCode(code, label, api);
      if (!issue.ok) {
        setErreur(issue.message);
        return;
      }
      setCompte(issue.compte);
      setSaisie({ ...SAISIE_VIDE, identifiant: issue.compte.identifiant });
      setInfo(issue.info);
      setOnglet('connexion');
    } finally {
      setOccupe(false);
    }
  }

  async function seConnecter(event: FormEvent) {
    event.preventDefault();
    if (occupe) return;
    setOccupe(true);
    setErreur('');
    try {
      const issue = await signInCollaborator(saisie, compte, {
        api,
        digests,
        deviceLabel: label,
        onEtape: setEtape,
      });
      if (!issue.ok) {
        setCompte(issue.compte);
        setErreur(issue.message);
        return;
      }
      await props.onConnecteWifi(issue.connexion);
    } finally {
      setEtape(null);
      setOccupe(false);
    }
  }

  const titre = onglet === 'invite' ? "Rejoindre l'équipe" : 'Connexion collaborateur';
  const premier = compte.premierAcces;
  const nomConnu = compte.nom;

  return (
    <main className="korvel-rejoindre" data-testid="ecran-rejoindre-equipe">
      <div className="korvel-carte korvel-rejoindre-carte">
        <div className="korvel-connexion-logos">
          <img className="korvel-connexion-logo-app" src="./favicon.svg" alt="" />
          <span className="korvel-connexion-badge">
            <img src="./medias/logos/korvel.svg" alt="KORVEL" />
          </span>
        </div>
        <h1 className="korvel-rejoindre-titre">{titre}</h1>
        <p className="korvel-rejoindre-sous-titre">
          {`${application.nom} · ${props.structureNom || "Réseau Wi-Fi local de l'équipe"}`}
        </p>
        <div className="korvel-rejoindre-onglets" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={onglet === 'invite'}
            className={
              onglet === 'invite' ? 'korvel-rejoindre-onglet korvel-actif' : 'korvel-rejoindre-onglet'
            }
            data-testid="onglet-rejoindre-invite"
            disabled={occupe}
            onClick={() => setOnglet('invite')}
          >
            Code d'invitation (15 min)
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={onglet === 'connexion'}
            className={
              onglet === 'connexion' ? 'korvel-rejoindre-onglet korvel-actif' : 'korvel-rejoindre-onglet'
            }
            data-testid="onglet-connexion-directe"
            disabled={occupe}
            onClick={choisirConnexionDirecte}
          >
            Connexion directe
          </button>
        </div>
        <p className="korvel-rejoindre-info" data-testid="info-rejoindre" aria-live="polite">
          {info}
        </p>
        {onglet === 'invite' ? (
          <form className="korvel-rejoindre-formulaire" onSubmit={validerCode} noValidate>
            <p className="korvel-texte-discret">
              Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire
              de l'appareil maître.
            </p>
            <ChampLibelle id="rejoindre-code" libelle="Code d'invitation à 6 chiffres *">
              <input
                id="rejoindre-code"
                data-testid="rejoindre-code"
                className="korvel-rejoindre-code"
                inputMode="numeric"
                autoComplete="one-time-code"
                maxLength={6}
                placeholder="000000"
                value={code}
                onChange={(event) => setCode(onlyDigits(event.target.value))}
              />
            </ChampLibelle>
            <Erreur texte={erreur} />
            <button
              type="submit"
              className="korvel-btn korvel-btn-primaire"
              data-testid="btn-valider-invitation"
              disabled={occupe}
            >
              <Icone nom="check" />
              {occupe ? 'Vérification en cours...' : "Valider le code d'invitation"}
            </button>
          </form>
        ) : (
          <form className="korvel-rejoindre-formulaire" onSubmit={seConnecter} noValidate>
            {nomConnu ? (
              <p className="korvel-rejoindre-collaborateur">{`Collaborateur : ${nomConnu}`}</p>
            ) : null}
            <ChampLibelle id="rejoindre-identifiant" libelle="Identifiant collaborateur *">
              <input
                id="rejoindre-identifiant"
                data-testid="rejoindre-identifiant"
                autoComplete="username"
                autoCapitalize="none"
                spellCheck={false}
                readOnly={compte.codeInvite !== ''}
                value={saisie.identifiant}
                onChange={(event) => changer('identifiant', event.target.value)}
              />
            </ChampLibelle>
            {compte.aMotDePasse ? (
              <ChampLibelle
                id="rejoindre-mdp"
                libelle={
                  premier ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'
                }
              >
                <input
                  id="rejoindre-mdp"
                  data-testid="rejoindre-mdp"
                  type="password"
                  autoComplete="current-password"
                  value={saisie.motDePasse}
                  onChange={(event) => changer('motDePasse', event.target.value)}
                />
              </ChampLibelle>
            ) : null}
            <ChampLibelle
              id="rejoindre-pin"
              libelle={premier ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}
            >
              <input
                id="rejoindre-pin"
                data-testid="rejoindre-pin"
                type="password"
                inputMode="numeric"
                maxLength={6}
                placeholder="••••••"
                value={saisie.pin}
                onChange={(event) => changer('pin', keepPinDigits(event.target.value))}
              />
            </ChampLibelle>
            {premier ? (
              <fieldset className="korvel-rejoindre-premier-acces" data-testid="bloc-premier-acces">
                <legend>Premier accès — Personnalisation obligatoire</legend>
                <ChampLibelle id="rejoindre-nouveau-mdp" libelle="Nouveau mot de passe personnel (6+ car.) *">
                  <input
                    id="rejoindre-nouveau-mdp"
                    data-testid="rejoindre-nouveau-mdp"
                    type="password"
                    autoComplete="new-password"
                    value={saisie.nouveauMotDePasse}
                    onChange={(event) => changer('nouveauMotDePasse', event.target.value)}
                  />
                </ChampLibelle>
                <ChampLibelle id="rejoindre-confirmation-mdp" libelle="Confirmer le nouveau mot de passe *">
                  <input
                    id="rejoindre-confirmation-mdp"
                    data-testid="rejoindre-confirmation-mdp"
                    type="password"
                    autoComplete="new-password"
                    value={saisie.confirmationMotDePasse}
                    onChange={(event) => changer('confirmationMotDePasse', event.target.value)}
                  />
                </ChampLibelle>
                <ChampLibelle id="rejoindre-nouveau-pin" libelle="Nouveau PIN (6 chiffres) *">
                  <input
                    id="rejoindre-nouveau-pin"
                    data-testid="rejoindre-nouveau-pin"
                    type="password"
                    inputMode="numeric"
                    maxLength={6}
                    value={saisie.nouveauPin}
                    onChange={(event) => changer('nouveauPin', keepPinDigits(event.target.value))}
                  />
                </ChampLibelle>
                <ChampLibelle id="rejoindre-confirmation-pin" libelle="Confirmer le nouveau PIN *">
                  <input
                    id="rejoindre-confirmation-pin"
                    data-testid="rejoindre-confirmation-pin"
                    type="password"
                    inputMode="numeric"
                    maxLength={6}
                    value={saisie.confirmationPin}
                    onChange={(event) => changer('confirmationPin', keepPinDigits(event.target.value))}
                  />
                </ChampLibelle>
              </fieldset>
            ) : null}
            {etape ? (
              <div className="korvel-rejoindre-progression" data-testid="progression-rejoindre" role="status">
                <div className="korvel-rejoindre-barre" role="progressbar" aria-label={ETAPES[etape]}>
                  <span />
                </div>
                <p>{ETAPES[etape]}</p>
              </div>
            ) : null}
            <Erreur texte={erreur} />
            <button
              type="submit"
              className="korvel-btn korvel-btn-primaire"
              data-testid="btn-connexion-equipe"
              disabled={occupe}
            >
              <Icone nom="cadenas" />
              {occupe
                ? 'Authentification sécurisée...'
                : premier
                  ? "Enregistrer mes accès et ouvrir l'application"
                  : "Se connecter à l'équipe"}
            </button>
          </form>
        )}
      </div>
    </main>
  );
}

function Erreur({ texte }: { texte: string }) {
  return (
    <p className="korvel-erreur korvel-rejoindre-erreur" role="alert" data-testid="erreur-rejoindre">
      {texte}
    </p>
  );
}
