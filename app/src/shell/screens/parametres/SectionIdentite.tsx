// The organisation's identity, as printed in the header and signature block of every A4 document.

import type { FormEvent } from 'react';
import { IDENTITY_SAVED_MESSAGE, withCountry } from '../../../accounts';
import type { Account, OrganisationIdentity } from '../../../accounts';
import { COUNTRIES } from '../../../catalogue';
import { Icone } from '../../../ui/Icone';
import { saveIdentityWithMessage } from './identitySave';

export interface SectionIdentiteProps {
  compte: Account;
  structure: OrganisationIdentity;
  onStructureChange: (structure: OrganisationIdentity) => void;
  onMessage: (message: string) => void;
}

type TextField = 'nomOrganisme' | 'villeSignature' | 'signataireFonction' | 'signataireNom';

export function SectionIdentite({ compte, structure, onStructureChange, onMessage }: SectionIdentiteProps) {
  const set = (field: TextField | 'mentionsDroite', value: string) =>
    onStructureChange({ ...structure, [field]: value });
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    onMessage(await saveIdentityWithMessage(compte, structure, IDENTITY_SAVED_MESSAGE));
  };
  const text = (field: TextField, libelle: string, testId?: string) => (
    <div className="korvel-champ">
      <label htmlFor={`param-${field}`}>{libelle}</label>
      <input
        id={`param-${field}`}
        data-testid={testId}
        value={structure[field]}
        onChange={(e) => set(field, e.target.value)}
      />
    </div>
  );
  return (
    <section className="korvel-carte korvel-parametres-section" id="param-identite">
      <h2 className="korvel-titre-carte">Identité de votre entreprise et documents A4</h2>
      <form className="korvel-parametres-grille" onSubmit={(event) => void submit(event)}>
        {text('nomOrganisme', 'Entreprise *', 'param-nom-org')}
        <div className="korvel-champ">
          <label htmlFor="param-paysCode">Pays & devise</label>
          <select
            id="param-paysCode"
            data-testid="param-pays"
            value={structure.paysCode}
            onChange={(e) => onStructureChange(withCountry(structure, e.target.value))}
          >
            {COUNTRIES.map((pays) => (
              <option key={pays.code} value={pays.code}>
                {pays.nom} ({pays.indicatif} — {pays.deviseAffichee})
              </option>
            ))}
          </select>
        </div>
        {text('villeSignature', 'Ville signature')}
        {text('signataireFonction', 'Fonction')}
        {text('signataireNom', 'Signataire')}
        <div className="korvel-champ korvel-parametres-large">
          <label htmlFor="param-mentionsDroite">Mentions en-tête A4</label>
          <textarea
            id="param-mentionsDroite"
            rows={3}
            value={structure.mentionsDroite}
            onChange={(e) => set('mentionsDroite', e.target.value)}
          />
        </div>
        <div className="korvel-parametres-large korvel-parametres-boutons">
          <button type="submit" className="korvel-btn korvel-btn-primaire" data-testid="btn-sauver-structure">
            <Icone nom="sauvegarde" />
            Enregistrer l'identité
          </button>
        </div>
      </form>
    </section>
  );
}
