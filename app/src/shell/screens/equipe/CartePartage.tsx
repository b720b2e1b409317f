// The sharing card: status badge, start/stop toggle, message line and, while sharing, the connected
// devices, each revocable by its session handle.

import type { ReactNode } from 'react';
import { roleLabel } from '../../../accounts';
import type { StatutServeurWifi } from '../../../platform/host';
import { connectedDevices, localTime } from '../../../team/owner';
import type { ConnectedDevice } from '../../../team/owner';
import { Icone } from '../../../ui/Icone';

export interface CartePartageProps {
  statut: StatutServeurWifi;
  message: string;
  occupe: boolean;
  onBasculer: () => void;
  onRevoquer: (appareil: ConnectedDevice) => void;
  /** Ends the card: the synchronisation-package buttons. */
  children?: ReactNode;
}

export function CartePartage({
  statut,
  message,
  occupe,
  onBasculer,
  onRevoquer,
  children,
}: CartePartageProps) {
  const appareils = connectedDevices(statut.sessions);
  return (
    <section className="korvel-carte korvel-equipe-carte" aria-labelledby="equipe-partage-titre">
      <div className="korvel-equipe-entete">
        <div>
          <h2 className="korvel-titre-carte" id="equipe-partage-titre">
            Partage Wi-Fi local multi-appareils
          </h2>
          <p className="korvel-texte-discret">
            Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se
            connectent via leur navigateur ou QR Code sur le même réseau Wi-Fi.
          </p>
        </div>
        <span
          className={`korvel-badge ${statut.actif ? 'korvel-badge-vert' : 'korvel-badge-gris'} korvel-equipe-badge`}
          data-testid="badge-serveur-wifi"
        >
          {statut.actif ? `Actif · ${statut.url_base}` : 'Serveur Wi-Fi arrêté'}
        </span>
      </div>
      <button
        type="button"
        className={`korvel-btn ${statut.actif ? 'korvel-btn-destructif' : 'korvel-btn-primaire'} korvel-equipe-bascule`}
        data-testid="btn-toggle-wifi"
        disabled={occupe}
        onClick={onBasculer}
      >
        <Icone nom="equipe" />
        {statut.actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
      </button>
      {message ? (
        <p className="korvel-message korvel-equipe-message" data-testid="message-equipe" role="status">
          <span>{message}</span>
        </p>
      ) : null}
      {statut.actif ? <Appareils appareils={appareils} onRevoquer={onRevoquer} /> : null}
      {children}
    </section>
  );
}

function Appareils({
  appareils,
  onRevoquer,
}: {
  appareils: ConnectedDevice[];
  onRevoquer: (appareil: ConnectedDevice) => void;
}) {
  return (
    <div className="korvel-equipe-appareils" data-testid="bloc-appareils">
      <h3>{`Appareils secondaires connectés (${appareils.length})`}</h3>
      {appareils.length === 0 ? (
        <p className="korvel-texte-discret">
          Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son
          QR Code ou son lien d'invitation (15 min).
        </p>
      ) : (
        <table className="korvel-tableau korvel-equipe-tableau" data-testid="table-appareils">
          <thead>
            <tr>
              <th>Collaborateur</th>
              <th>Rôle</th>
              <th>Appareil</th>
              <th>Dernière activité</th>
              <th>Action</th>
            </tr>
          </thead>
          <tbody>
            {appareils.map((appareil) => (
              <tr key={appareil.sessionId} data-testid={`ligne-appareil-${appareil.sessionId}`}>
                <td data-libelle="Collaborateur">{`${appareil.nomComplet} (${appareil.identifiant})`}</td>
                <td data-libelle="Rôle">{roleLabel(appareil.role)}</td>
                <td data-libelle="Appareil">{appareil.appareil}</td>
                <td data-libelle="Dernière activité">{localTime(appareil.derniereActiviteMs)}</td>
                <td data-libelle="Action">
                  <button
                    type="button"
                    className="korvel-btn korvel-btn-destructif"
                    data-testid={`btn-revoquer-appareil-${appareil.sessionId}`}
                    onClick={() => onRevoquer(appareil)}
                  >
                    Révoquer cet appareil
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
