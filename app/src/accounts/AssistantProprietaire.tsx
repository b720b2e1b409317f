// The owner set-up assistant: step 1 creates the owner's sign-in (identifier, PIN, country), step 2 the
// organisation's document identity. Both steps can finish the set-up.

import { useState } from 'react';
import type { FormEvent } from 'react';
import { COUNTRIES, application } from '../catalogue';
import { readDraft, removeDraft, submitAssistant, writeDraft } from './assistant';
import type { AssistantDraft, AssistantFields, AssistantStep } from './assistant';
import { keepPinDigits } from './credentials';
import type { OrganisationIdentity } from './identity';
import './accounts.css';

export interface AssistantProprietaireProps {
  /** Creates the owner and the identity; a rejection carries the message to show. */
  onTerminer: (identifiant: string, pin: string, identity: OrganisationIdentity) => Promise<void>;
}

type ChampTexte = keyof AssistantFields;

export function AssistantProprietaire({ onTerminer }: AssistantProprietaireProps) {
  const [brouillon, setBrouillon] = useState<AssistantDraft>(() => readDraft());
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [occupe, setOccupe] = useState(false);

  function modifier(changement: Partial<AssistantDraft>) {
    const suivant = { ...brouillon, ...changement };
    setBrouillon(suivant);
    writeDraft(suivant);
  }

  // An error speaks of the step it was raised on: it does not follow onto the other one.
  function allerA(etape: AssistantStep) {
    setErreur('');
    modifier({ etape });
  }

  const champ = (cle: ChampTexte) => ({
    value: brouillon[cle],
    onChange: (event: { target: { value: string } }) => modifier({ [cle]: event.target.value }),
  });

  async function terminer(event: FormEvent) {
    event.preventDefault();
    if (occupe) return;
    const soumission = submitAssistant(brouillon, pin);
    if ('erreur' in soumission) {
      setErreur(soumission.erreur);
      return;
    }
    setErreur('');
    setOccupe(true);
    try {
      await onTerminer(soumission.identifiant, soumission.pin, soumission.identity);
      removeDraft();
    } catch (echec) {
      setErreur(echec instanceof Error ? echec.message : String(echec));
      setOccupe(false);
    }
  }

  return (
    <main className="korvel-assistant" data-testid="assistant-proprietaire">
      <form className="korvel-carte korvel-assistant-carte" onSubmit={terminer} noValidate>
        <h1 className="korvel-assistant-titre">{application.nom}</h1>
        <p className="korvel-assistant-sous-titre">Initialisation de l&apos;appareil maître</p>
        <div className="korvel-assistant-etapes" aria-hidden="true">
          <span className="korvel-assistant-etape korvel-assistant-etape-faite" />
          <span
            className={
              brouillon.etape === 2
                ? 'korvel-assistant-etape korvel-assistant-etape-faite'
                : 'korvel-assistant-etape'
            }
          />
        </div>

        {brouillon.etape === 1 ? (
          <div className="korvel-assistant-champs" data-testid="assistant-etape-1">
            <div className="korvel-champ">
              <label htmlFor="champ-identifiant">Identifiant du Propriétaire *</label>
              <input
                id="champ-identifiant"
                data-testid="champ-identifiant"
                type="text"
                autoComplete="username"
                autoCapitalize="none"
                spellCheck={false}
                {...champ('identifiant')}
              />
            </div>
            <div className="korvel-champ">
              <label htmlFor="champ-pin">Code PIN personnel (6 chiffres) *</label>
              <input
                id="champ-pin"
                data-testid="champ-pin"
                type="password"
                inputMode="numeric"
                autoComplete="new-password"
                maxLength={6}
                value={pin}
                onChange={(event) => setPin(keepPinDigits(event.target.value))}
              />
            </div>
            <div className="korvel-champ">
              <label htmlFor="champ-pays">Pays et devise (CFA / RDC hors ligne) *</label>
              <select id="champ-pays" data-testid="champ-pays" {...champ('paysCode')}>
                {COUNTRIES.map((pays) => (
                  <option key={pays.code} value={pays.code}>
                    {`${pays.nom} (${pays.indicatif} — ${pays.deviseAffichee})`}
                  </option>
                ))}
              </select>
            </div>
          </div>
        ) : (
          <div className="korvel-assistant-champs korvel-assistant-grille" data-testid="assistant-etape-2">
            <div className="korvel-champ korvel-assistant-c65">
              <label htmlFor="champ-nom-structure">Nom de votre structure</label>
              <input
                id="champ-nom-structure"
                data-testid="champ-nom-structure"
                type="text"
                {...champ('nomOrganisme')}
              />
            </div>
            <div className="korvel-champ korvel-assistant-c35">
              <label htmlFor="champ-ville">Ville de signature</label>
              <input id="champ-ville" data-testid="champ-ville" type="text" {...champ('villeSignature')} />
            </div>
            <div className="korvel-champ korvel-assistant-c60">
              <label htmlFor="champ-signataire">Nom complet du signataire</label>
              <input
                id="champ-signataire"
                data-testid="champ-signataire"
                type="text"
                {...champ('signataireNom')}
              />
            </div>
            <div className="korvel-champ korvel-assistant-c40">
              <label htmlFor="champ-fonction">Fonction du signataire</label>
              <input
                id="champ-fonction"
                data-testid="champ-fonction"
                type="text"
                {...champ('signataireFonction')}
              />
            </div>
          </div>
        )}

        {erreur ? (
          <p className="korvel-erreur korvel-assistant-erreur" role="alert" data-testid="assistant-erreur">
            {erreur}
          </p>
        ) : null}

        <div className="korvel-assistant-actions">
          {brouillon.etape === 2 ? (
            <button
              type="button"
              className="korvel-btn"
              data-testid="bouton-etape-precedente"
              onClick={() => allerA(1)}
            >
              Précédent
            </button>
          ) : (
            <button
              type="button"
              className="korvel-btn"
              data-testid="bouton-etape-suivante"
              onClick={() => allerA(2)}
            >
              Configurer ma structure
            </button>
          )}
          <button
            type="submit"
            className="korvel-btn korvel-btn-primaire"
            data-testid="bouton-creer-proprietaire"
            disabled={occupe}
          >
            Créer le compte et démarrer
          </button>
        </div>
      </form>
    </main>
  );
}
