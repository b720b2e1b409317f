// The sign-in screen: pick an account, type its 6-digit PIN, and the PIN is checked on this device
// against the account's digest.

import { useLayoutEffect, useRef, useState } from 'react';
import type { FormEvent } from 'react';
import { application } from '../catalogue';
import { keepPinDigits } from './credentials';
import { DEFAULT_LOCK_TEXT } from './session';
import { activeAccounts, initialAccountField, pinStatusText, signIn } from './signIn';
import { fitTitleElement } from './titleFit';
import type { Account } from './types';
import './accounts.css';

const TITLE_LIMITS = { minPx: 14, maxPx: 20 };

export interface EcranConnexionProps {
  /** Every account, in store order. */
  comptes: readonly Account[];
  raisonVerrouillage: string;
  /** The screen stays busy until the returned promise settles. */
  onConnecte: (compte: Account) => void | Promise<void>;
}

export function EcranConnexion({ comptes, raisonVerrouillage, onConnecte }: EcranConnexionProps) {
  const [champCompte, setChampCompte] = useState(() => initialAccountField(comptes));
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);
  const titre = useRef<HTMLHeadingElement>(null);
  const actifs = activeAccounts(comptes);

  useLayoutEffect(() => {
    const element = titre.current;
    if (!element) return;
    const ajuster = () => fitTitleElement(element, TITLE_LIMITS);
    ajuster();
    window.addEventListener('resize', ajuster);
    return () => window.removeEventListener('resize', ajuster);
  }, []);

  async function soumettre(event: FormEvent) {
    event.preventDefault();
    if (occupe) return;
    setOccupe(true);
    try {
      const issue = await signIn(comptes, champCompte, pin);
      if ('compte' in issue) {
        setErreur('');
        await onConnecte(issue.compte);
      } else {
        setErreur(issue.erreur);
        if (issue.viderPin) setPin('');
      }
    } finally {
      setOccupe(false);
    }
  }

  function changerCompte(valeur: string) {
    setChampCompte(valeur);
    setErreur('');
  }

  function changerPin(valeur: string) {
    setPin(keepPinDigits(valeur));
    setErreur('');
  }

  return (
    <main className="korvel-connexion" data-testid="ecran-connexion">
      <form className="korvel-carte korvel-connexion-carte" onSubmit={soumettre} noValidate>
        <div className="korvel-connexion-logos">
          <img className="korvel-connexion-logo-app" src="./favicon.svg" alt="" />
          <span className="korvel-connexion-badge">
            <img src="./medias/logos/korvel.svg" alt="KORVEL" />
          </span>
        </div>
        <h1 ref={titre} className="korvel-connexion-titre">
          {application.nom}
        </h1>
        <p className="korvel-connexion-raison">{raisonVerrouillage || DEFAULT_LOCK_TEXT}</p>

        <div className="korvel-champ">
          <label htmlFor="login-identifiant">Compte *</label>
          {actifs.length > 1 ? (
            <select
              id="login-identifiant"
              data-testid="login-identifiant"
              value={champCompte}
              onChange={(event) => changerCompte(event.target.value)}
            >
              {actifs.map((compte) => (
                <option key={compte.id} value={compte.identifiant}>
                  {`${compte.nom_complet} (${compte.identifiant})`}
                </option>
              ))}
            </select>
          ) : (
            <input
              id="login-identifiant"
              data-testid="login-identifiant"
              type="text"
              autoComplete="username"
              autoCapitalize="none"
              spellCheck={false}
              value={champCompte}
              onChange={(event) => changerCompte(event.target.value)}
            />
          )}
        </div>

        <div className="korvel-champ">
          <label htmlFor="login-pin">Code PIN (6 chiffres) *</label>
          <input
            id="login-pin"
            data-testid="login-pin"
            className="korvel-connexion-pin"
            type="password"
            inputMode="numeric"
            autoComplete="current-password"
            maxLength={6}
            placeholder="••••••"
            autoFocus
            value={pin}
            onChange={(event) => changerPin(event.target.value)}
          />
        </div>

        <div className="korvel-pin-indicateur">
          <div className="korvel-pin-points" aria-hidden="true">
            {Array.from({ length: 6 }, (_, index) => (
              <span
                key={index}
                className={
                  index < pin.length ? 'korvel-pin-point korvel-pin-point-plein' : 'korvel-pin-point'
                }
              />
            ))}
          </div>
          <p className="korvel-pin-statut" data-testid="login-statut">
            {pinStatusText(pin.length, occupe)}
          </p>
        </div>

        {erreur ? (
          <p className="korvel-erreur korvel-connexion-erreur" role="alert" data-testid="login-erreur">
            {erreur}
          </p>
        ) : null}

        <button
          type="submit"
          className="korvel-btn korvel-btn-primaire korvel-connexion-bouton"
          data-testid="bouton-deverrouiller"
          disabled={occupe}
        >
          <img className="korvel-icone" src="./icones/cadenas.svg" alt="" aria-hidden="true" />
          {occupe ? 'Vérification...' : "Déverrouiller l'application"}
        </button>
      </form>
    </main>
  );
}
