// The team screen (owner only): local Wi-Fi sharing and its devices, collaborator creation with its
// invitation, code validation and the accounts. The work is done by the owner's sharing controller,
// which outlives the screen; this screen shows its state and hands it the clicks.

import { useEffect, useMemo, useState } from 'react';
import type { Account, CollaboratorInput, OrganisationIdentity } from '../../../accounts';
import { findCountry } from '../../../catalogue';
import { BoutonsPaquetSync } from '../../../sync';
import type { Conflit } from '../../../team/conflicts';
import { copyText } from '../../../platform/clipboard';
import { ouvrirWhatsApp } from '../../../platform/whatsapp';
import {
  DEFAULT_WIFI_NAME,
  TEAM_MESSAGES,
  createTeamMember,
  displayedInvitation,
  invitationMessage,
  inviteAgain,
  revokeDevice,
  toggleAccount,
  toggleSharing,
  useSharingState,
  validateCode,
} from '../../../team/owner';
import type { ActionContext, OwnerSharing } from '../../../team/owner';
import { BlocInvitation } from './BlocInvitation';
import { CartePartage } from './CartePartage';
import { CarteCreation } from './CarteCreation';
import { CarteValidation } from './CarteValidation';
import { TableauComptes } from './TableauComptes';
import './equipe.css';

/** Shown when a copy to the clipboard is refused by the system. */
export const COPY_REFUSED = 'Copie refusée par le système : sélectionnez le texte et copiez-le à la main.';

export interface EcranEquipeProps {
  partage: OwnerSharing;
  compte: Account;
  structure: OrganisationIdentity;
  /** Conflicts found by a package import, for the conflict dialog. */
  onConflitsPaquet: (conflits: readonly Conflit[]) => void;
  onDonneesModifiees: () => void;
}

function causeOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function EcranEquipe({
  partage,
  compte,
  structure,
  onConflitsPaquet,
  onDonneesModifiees,
}: EcranEquipeProps) {
  const etat = useSharingState(partage);
  const [nomWifi, setNomWifi] = useState(DEFAULT_WIFI_NAME);
  const [bascule, setBascule] = useState(false);
  const context: ActionContext = useMemo(() => ({ sharing: partage, compte }), [partage, compte]);

  useEffect(() => {
    // The accounts may have changed elsewhere (a lock, another window): the table shows the store's.
    partage.reloadAccounts().catch(() => undefined);
  }, [partage]);

  /** Runs an action; a failure of the store or the host it did not expect still reaches the message line. */
  const lancer = async <T,>(action: () => Promise<T>, echec: T): Promise<T> => {
    try {
      return await action();
    } catch (error) {
      partage.update({ message: `Action non appliquée : ${causeOf(error)}` });
      return echec;
    }
  };

  const invitation = etat.invitationAffichee
    ? etat.statut.actif
      ? displayedInvitation(etat.invitationAffichee, etat.statut.url_base)
      : etat.invitationAffichee
    : null;
  const message = invitation
    ? invitationMessage(invitation, { nomWifi, proprietaireNom: compte.nom_complet })
    : '';
  const copier = async (texte: string, succes: string) => {
    partage.update({ message: (await copyText(texte)) ? succes : COPY_REFUSED });
  };

  return (
    <div className="korvel-equipe" data-testid="ecran-equipe">
      <CartePartage
        statut={etat.statut}
        message={etat.message}
        occupe={bascule}
        onBasculer={() => {
          setBascule(true);
          void lancer(() => toggleSharing(context), '').finally(() => setBascule(false));
        }}
        onRevoquer={(appareil) => void lancer(() => revokeDevice(context, appareil), '')}
      >
        <BoutonsPaquetSync
          utilisateur={compte.identifiant}
          onMessage={(texte) => partage.update({ message: texte })}
          onConflits={onConflitsPaquet}
          onDonneesModifiees={onDonneesModifiees}
        />
      </CartePartage>
      <CarteCreation
        telephoneInitial={`${findCountry(structure.paysCode).indicatif} `}
        nomWifi={nomWifi}
        onNomWifi={setNomWifi}
        onCreer={(input: CollaboratorInput) =>
          lancer(async () => (await createTeamMember(context, input)).ok, false)
        }
      >
        {invitation ? (
          <BlocInvitation
            invitation={invitation}
            message={message}
            onCopierLien={() => void copier(invitation.lien_local, TEAM_MESSAGES.lienCopie)}
            onCopierMessage={() => void copier(message, TEAM_MESSAGES.messageCopie)}
            onWhatsApp={() =>
              void lancer(async () => {
                const ouvert = await ouvrirWhatsApp(message, invitation.telephone_whatsapp);
                partage.update({ message: ouvert.message });
              }, undefined)
            }
          />
        ) : null}
      </CarteCreation>
      <CarteValidation
        onValider={(code) => lancer(async () => (await validateCode(context, code)).ok, false)}
      />
      <TableauComptes
        comptes={etat.comptes}
        onInviter={(cible) => void lancer(() => inviteAgain(context, cible), '')}
        onBasculer={(cible) => void lancer(() => toggleAccount(context, cible), '')}
      />
    </div>
  );
}
