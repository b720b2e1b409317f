// The device's accounts: first-access and status badges, and what the owner may do with each.

import { roleLabel } from '../../../accounts';
import type { Account } from '../../../accounts';

export interface TableauComptesProps {
  comptes: readonly Account[];
  onInviter: (compte: Account) => void;
  onBasculer: (compte: Account) => void;
}

export function TableauComptes({ comptes, onInviter, onBasculer }: TableauComptesProps) {
  return (
    <section className="korvel-carte korvel-equipe-carte" aria-labelledby="equipe-comptes-titre">
      <h2 className="korvel-titre-carte" id="equipe-comptes-titre">
        Comptes de l'équipe
      </h2>
      <table className="korvel-tableau korvel-equipe-tableau" data-testid="table-comptes">
        <thead>
          <tr>
            <th>Identifiant</th>
            <th>Nom</th>
            <th>Rôle</th>
            <th>Premier accès</th>
            <th>Statut</th>
            <th>Actions</th>
          </tr>
        </thead>
        <tbody>
          {comptes.map((compte) => (
            <LigneCompte key={compte.id} compte={compte} onInviter={onInviter} onBasculer={onBasculer} />
          ))}
        </tbody>
      </table>
    </section>
  );
}

function LigneCompte({
  compte,
  onInviter,
  onBasculer,
}: {
  compte: Account;
  onInviter: (compte: Account) => void;
  onBasculer: (compte: Account) => void;
}) {
  const proprietaire = compte.role === 'proprietaire';
  const actif = compte.actif === true;
  return (
    <tr data-testid={`ligne-compte-${compte.identifiant}`}>
      <td data-libelle="Identifiant">{compte.identifiant}</td>
      <td data-libelle="Nom">{compte.nom_complet}</td>
      <td data-libelle="Rôle">{roleLabel(compte.role)}</td>
      <td data-libelle="Premier accès" data-testid={`premier-acces-${compte.identifiant}`}>
        {proprietaire ? (
          '—'
        ) : compte.premier_acces ? (
          <span className="korvel-badge korvel-badge-orange">À personnaliser</span>
        ) : (
          <span className="korvel-badge korvel-badge-vert">Personnalisé</span>
        )}
      </td>
      <td data-libelle="Statut" data-testid={`statut-compte-${compte.identifiant}`}>
        <span className={`korvel-badge ${actif ? 'korvel-badge-vert' : 'korvel-badge-rouge'}`}>
          {actif ? 'Actif' : 'Révoqué'}
        </span>
      </td>
      <td data-libelle="Actions">
        {proprietaire ? (
          <span className="korvel-equipe-maitre">Maître</span>
        ) : (
          <div className="korvel-equipe-actions">
            {actif ? (
              <button
                type="button"
                className="korvel-btn"
                data-testid={`btn-inviter-${compte.identifiant}`}
                onClick={() => onInviter(compte)}
              >
                Inviter (15 min)
              </button>
            ) : null}
            <button
              type="button"
              className={`korvel-btn ${actif ? 'korvel-btn-destructif' : ''}`}
              data-testid={`btn-${actif ? 'revoquer' : 'reactiver'}-${compte.identifiant}`}
              onClick={() => onBasculer(compte)}
            >
              {actif ? 'Révoquer' : 'Réactiver'}
            </button>
          </div>
        )}
      </td>
    </tr>
  );
}
