// The Wi-Fi banner of a signed-in collaborator: online or offline, who is signed in, what waits in the
// offline queue, and the sync and log-out buttons.

import { roleLabel } from '../../accounts';
import type { Account } from '../../accounts';
import { Icone } from '../../ui/Icone';
import './secondary.css';

export interface BanniereWifiProps {
  readonly compte: Account;
  readonly enLigne: boolean;
  readonly attente: number;
  readonly onSynchroniser: () => void;
  readonly onDeconnecter: () => void;
}

export function BanniereWifi({ compte, enLigne, attente, onSynchroniser, onDeconnecter }: BanniereWifiProps) {
  return (
    <div
      className={enLigne ? 'korvel-banniere-wifi' : 'korvel-banniere-wifi korvel-banniere-wifi-hors-ligne'}
      data-testid="banniere-wifi-secondaire"
      data-en-ligne={enLigne ? 'oui' : 'non'}
      role="status"
    >
      <p className="korvel-banniere-wifi-texte" data-testid="statut-wifi-secondaire">
        {enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)'}
        {` · ${compte.nom_complet} (${roleLabel(compte.role)})`}
        {attente > 0 ? (
          <strong data-testid="compteur-brouillons-wifi">{` · ${attente} opération(s) en attente`}</strong>
        ) : null}
      </p>
      <div className="korvel-banniere-wifi-actions">
        <button
          type="button"
          className="korvel-banniere-wifi-bouton"
          data-testid="btn-sync-wifi-maintenant"
          onClick={onSynchroniser}
        >
          <Icone nom="actualiser" petite />
          Synchroniser
        </button>
        <button
          type="button"
          className="korvel-banniere-wifi-bouton"
          data-testid="btn-deconnexion-wifi"
          onClick={onDeconnecter}
        >
          <Icone nom="deconnexion" petite />
          Déconnexion
        </button>
      </div>
    </div>
  );
}
