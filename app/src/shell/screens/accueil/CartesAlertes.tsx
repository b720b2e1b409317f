// The dashboard's two warnings: files whose port free time runs out, and the clients who owe the most.
// Each row only opens something to read; nothing here writes.

import { formatMoney } from '../../../catalogue';
import { Icone } from '../../../ui/Icone';
import type { ClientAlert, FranchiseAlert } from '../../data/dashboardAlerts';
import { franchiseLabel } from '../../data/dashboardAlerts';

export function CarteFranchises({
  franchises,
  onOuvrir,
}: {
  franchises: readonly FranchiseAlert[];
  onOuvrir: (id: string) => void;
}) {
  if (franchises.length === 0) return null;
  return (
    <section
      className="korvel-carte korvel-alerte"
      data-testid="carte-franchises"
      aria-labelledby="titre-franchises"
    >
      <h2 className="korvel-alerte-titre" id="titre-franchises">
        <Icone nom="alerte" />
        Franchises portuaires
        <span className="korvel-badge korvel-badge-gris">{franchises.length}</span>
      </h2>
      <ul className="korvel-alerte-lignes">
        {franchises.map((franchise) => (
          <li key={franchise.id}>
            <button
              type="button"
              className="korvel-alerte-ligne"
              data-testid={`franchise-${franchise.id}`}
              title={`Fin de franchise le ${franchise.dateFranchise}`}
              onClick={() => onOuvrir(franchise.id)}
            >
              <span className="korvel-alerte-principal">
                <span className="korvel-alerte-reference">{franchise.numeroDossier || '—'}</span>
                <span className="korvel-alerte-detail">{franchise.importateur}</span>
              </span>
              <span
                className={`korvel-badge korvel-insecable ${
                  franchise.joursRestants < 0 ? 'korvel-badge-rouge' : 'korvel-badge-orange'
                }`}
              >
                {franchiseLabel(franchise.joursRestants)}
              </span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function CarteClientsARelancer({
  clients,
  devise,
  onOuvrir,
}: {
  clients: readonly ClientAlert[];
  devise: string;
  onOuvrir: (nomClient: string) => void;
}) {
  if (clients.length === 0) return null;
  return (
    <section
      className="korvel-carte korvel-alerte"
      data-testid="carte-clients-a-relancer"
      aria-labelledby="titre-clients-a-relancer"
    >
      <h2 className="korvel-alerte-titre" id="titre-clients-a-relancer">
        <Icone nom="paiement" />
        Clients à relancer
      </h2>
      <ul className="korvel-alerte-lignes">
        {clients.map((client) => (
          <li key={client.nomClient}>
            <button
              type="button"
              className="korvel-alerte-ligne"
              data-testid="client-a-relancer"
              title={client.nomClient}
              onClick={() => onOuvrir(client.nomClient)}
            >
              <span className="korvel-alerte-principal">
                <span className="korvel-alerte-nom">{client.nomClient || 'Client non renseigné'}</span>
              </span>
              <span className="korvel-alerte-montant korvel-insecable">
                {formatMoney(client.resteAPayer, devise)}
              </span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
