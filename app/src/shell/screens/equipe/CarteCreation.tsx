// The collaborator creation card; the invitation it produces is shown under it.

import { useState } from 'react';
import type { FormEvent, ReactNode } from 'react';
import {
  COLLABORATOR_ROLES,
  DEFAULT_COLLABORATOR_ROLE,
  keepPinDigits,
  roleChoiceLabel,
} from '../../../accounts';
import type { CollaboratorInput } from '../../../accounts';
import { Icone } from '../../../ui/Icone';
import { ChampLibelle } from '../../../ui/ChampLibelle';

export interface CarteCreationProps {
  telephoneInitial: string;
  nomWifi: string;
  onNomWifi: (nomWifi: string) => void;
  /** Resolves true when the collaborator was created: the secret fields are then emptied. */
  onCreer: (input: CollaboratorInput) => Promise<boolean>;
  children?: ReactNode;
}

type Role = CollaboratorInput['role'];

export function CarteCreation({
  telephoneInitial,
  nomWifi,
  onNomWifi,
  onCreer,
  children,
}: CarteCreationProps) {
  const [nomComplet, setNomComplet] = useState('');
  const [identifiant, setIdentifiant] = useState('');
  const [motDePasse, setMotDePasse] = useState('');
  const [pin, setPin] = useState('');
  const [role, setRole] = useState<Role>(DEFAULT_COLLABORATOR_ROLE);
  const [telephone, setTelephone] = useState(telephoneInitial);
  const [occupe, setOccupe] = useState(false);

  const soumettre = async (event: FormEvent) => {
    event.preventDefault();
    setOccupe(true);
    try {
      const cree = await onCreer({
        nomComplet,
        identifiant,
        motDePasse,
        pin,
        role,
        telephoneWhatsapp: telephone,
      });
      if (cree) {
        setNomComplet('');
        setIdentifiant('');
        setMotDePasse('');
        setPin('');
      }
    } finally {
      setOccupe(false);
    }
  };

  return (
    <section className="korvel-carte korvel-equipe-carte" aria-labelledby="equipe-creation-titre">
      <h2 className="korvel-titre-carte" id="equipe-creation-titre">
        Créer un collaborateur & générer son invitation (15 min)
      </h2>
      <form className="korvel-equipe-grille" onSubmit={(event) => void soumettre(event)}>
        <ChampLibelle id="collab-nom" libelle="Nom complet *">
          <input
            id="collab-nom"
            data-testid="input-collab-nom"
            autoComplete="off"
            value={nomComplet}
            onChange={(e) => setNomComplet(e.target.value)}
          />
        </ChampLibelle>
        <ChampLibelle id="collab-identifiant" libelle="Identifiant *">
          <input
            id="collab-identifiant"
            data-testid="input-collab-identifiant"
            autoComplete="off"
            autoCapitalize="none"
            value={identifiant}
            onChange={(e) => setIdentifiant(e.target.value)}
          />
        </ChampLibelle>
        <ChampLibelle id="collab-mdp" libelle="Mot de passe *">
          <input
            id="collab-mdp"
            type="password"
            data-testid="input-collab-mdp"
            autoComplete="new-password"
            placeholder="6 caractères min."
            value={motDePasse}
            onChange={(e) => setMotDePasse(e.target.value)}
          />
        </ChampLibelle>
        <ChampLibelle id="collab-pin" libelle="PIN (6 chiffres) *">
          <input
            id="collab-pin"
            type="password"
            inputMode="numeric"
            data-testid="input-collab-pin"
            autoComplete="new-password"
            maxLength={6}
            value={pin}
            onChange={(e) => setPin(keepPinDigits(e.target.value))}
          />
        </ChampLibelle>
        <ChampLibelle id="collab-role" libelle="Rôle">
          <select
            id="collab-role"
            data-testid="select-collab-role"
            value={role}
            onChange={(e) => setRole(e.target.value as Role)}
          >
            {COLLABORATOR_ROLES.map((choix) => (
              <option key={choix} value={choix}>
                {roleChoiceLabel(choix)}
              </option>
            ))}
          </select>
        </ChampLibelle>
        <ChampLibelle id="collab-whatsapp" libelle="N° WhatsApp">
          <input
            id="collab-whatsapp"
            type="tel"
            data-testid="input-collab-whatsapp"
            value={telephone}
            onChange={(e) => setTelephone(e.target.value)}
          />
        </ChampLibelle>
        <ChampLibelle id="collab-wifi" libelle="Nom Wi-Fi">
          <input
            id="collab-wifi"
            data-testid="input-collab-wifi"
            value={nomWifi}
            onChange={(e) => onNomWifi(e.target.value)}
          />
        </ChampLibelle>
        <div className="korvel-equipe-large">
          <button
            type="submit"
            className="korvel-btn korvel-btn-primaire"
            data-testid="btn-creer-collab"
            disabled={occupe}
          >
            <Icone nom="plus" />
            Créer collaborateur & invitation 15 min
          </button>
        </div>
      </form>
      {children}
    </section>
  );
}
